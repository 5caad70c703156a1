// What the preference store costs the game: one look for other processes' commits, a race frame
// and whole simulated races on a file-backed store against the same in memory, and how long a
// frame waits on its writes when another program holds the lock.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/host/host.h"
#include "app/sim/sim.h"
#include "engine/services/prefs_store.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"

namespace {

namespace fs = std::filesystem;
using namespace dropline;

// A scratch folder for one benchmark, removed after it.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "dropline-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string();
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Store() const { return (fs::path(dir_) / "prefs.sqlite3").string(); }
  void Clear() const {
    std::error_code ignored;
    for (const auto& f : fs::directory_iterator(dir_, ignored)) fs::remove(f.path(), ignored);
  }

 private:
  fs::path dir_;
};

void BM_StoreRefreshCheck(benchmark::State& state) {
  Scratch scratch;
  std::ostringstream warn;
  eng::PrefsOpenOptions options;
  options.refreshIntervalMs = 0;  // look every call, to see what one look costs
  auto store = eng::OpenPrefsStore(scratch.Store(), warn, options);
  store->SetInt(keys::kSeason, 20001);
  for (auto _ : state) store->Refresh();
}
BENCHMARK(BM_StoreRefreshCheck)->Unit(benchmark::kMicrosecond);

// Stage 2: the standings read three keys per row every frame. Arg 0: in memory; 1: a file.
void BM_RaceFrameOnStore(benchmark::State& state) {
  Scratch scratch;
  auto make = [&] {
    scratch.Clear();
    HostOptions o;
    o.seed = 3;
    if (state.range(0) == 1) o.prefsPath = scratch.Store();
    std::ostringstream warn;
    auto host = CreateHost(std::move(o), warn);
    host->prefs->SetInt(keys::kShowFirstMenu, 0);
    host->prefs->SetInt(keys::kStage, 2);
    eng::Game& game = *host->game;
    for (int i = 0; i < 600 && game.scene().BuildIndex() != 1; ++i) game.Frame(1.0f / 60);
    const double until = game.Time() + 9;  // countdown, then five seconds of racing
    while (game.Time() < until) game.Frame(1.0f / 60);
    return host;
  };
  auto host = make();
  for (auto _ : state) {
    host->game->Frame(1.0f / 60);
    if (Race(*host->game).Decided()) {
      state.PauseTiming();
      host.reset();
      host = make();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RaceFrameOnStore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// `dropline sim --races 6 --player smart`, fresh store each time. Arg 0: in memory; 1: a file.
void BM_SimOnStore(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    scratch.Clear();
    SimOptions o;
    o.races = 6;
    o.seed = 1;
    o.player = BotKind::Smart;
    if (state.range(0) == 1) o.prefsPath = scratch.Store();
    std::ostringstream out, err;
    state.ResumeTiming();
    if (RunSim(o, out, err) != 0) state.SkipWithError("sim failed");
  }
}
BENCHMARK(BM_SimOnStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Another program holds the exclusive lock: one frame with Arg writes (each its own transaction)
// waits this long before they stay queued.
void BM_FrameWritesUnderForeignLock(benchmark::State& state) {
  Scratch scratch;
  std::ostringstream warn;
  auto store = eng::OpenPrefsStore(scratch.Store(), warn);
  sqlite3* other = nullptr;
  sqlite3_open(scratch.Store().c_str(), &other);
  if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("could not lock the store");
  }
  std::ostringstream sink;
  std::streambuf* cerr = std::cerr.rdbuf(sink.rdbuf());  // the one warning is not a figure
  int32_t n = 0;
  for (auto _ : state) {
    store->Refresh();  // a new frame
    for (int64_t i = 0; i < state.range(0); ++i) store->SetInt(keys::kStage, ++n % 3 + 1);
  }
  std::cerr.rdbuf(cerr);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_FrameWritesUnderForeignLock)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
