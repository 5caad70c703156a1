// Whole-game figures: a race frame against the bare physics step, a race-scene load, a whole
// race in game seconds per wall second, and the resident memory growth over many loads.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/host/host.h"
#include "app/sim/bot.h"
#include "engine/physics/physics_world.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/runners/climber.h"

namespace {

using namespace dropline;

std::unique_ptr<Host> MakeHost(uint64_t seed) {
  HostOptions o;
  o.seed = seed;
  std::ostringstream warn;
  auto host = CreateHost(std::move(o), warn);
  // Skip the first menu so the countdown starts by itself.
  host->prefs->SetInt(keys::kShowFirstMenu, 0);
  return host;
}

// Frames until the race scene is up and the runners have been racing for `seconds`.
void PlayInto(eng::Game& game, double seconds) {
  for (int i = 0; i < 600 && game.scene().BuildIndex() != 1; ++i) game.Frame(1.0f / 60);
  double until = game.Time() + 4.0 + seconds;  // countdown, then racing
  while (game.Time() < until) game.Frame(1.0f / 60);
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_RaceFrame(benchmark::State& state) {
  auto host = MakeHost(3);
  PlayInto(*host->game, 5);
  for (auto _ : state) {
    eng::Game& game = *host->game;
    game.Frame(1.0f / 60);
    if (Race(game).Decided()) {
      // Keep measuring a race in progress.
      state.PauseTiming();
      host = MakeHost(3);
      PlayInto(*host->game, 5);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// The same frames, timed from inside: over played races (the smart bot at the controls, menus
// and countdowns left out), what a whole frame costs against the physics steps that frame ran.
// The ratio is the figure; the absolute times carry the timers' own small cost.
void BM_RaceFrameOverItsPhysics(benchmark::State& state) {
  eng::FrameTiming sums;
  for (auto _ : state) {
    auto host = MakeHost(static_cast<uint64_t>(state.iterations() + 3));
    eng::Game& game = *host->game;
    Bot bot(BotKind::Smart, "Bench", 3);
    for (int i = 0; i < 60 * 200 && !(game.scene().BuildIndex() == 1 && Race(game).Decided()); ++i) {
      bot.BeforeFrame(game);
      eng::Object* player = game.scene().BuildIndex() == 1 ? Race(game).Player() : nullptr;
      const Climber* climber = player ? player->Get<Climber>() : nullptr;
      const bool racing = climber && climber->Enabled() && !Race(game).Decided();
      game.SetFrameTiming(racing);
      if (racing) {
        game.Frame(1.0f / 60);
        const eng::FrameTiming& t = game.Timing();
        sums.frames += t.frames;
        sums.steps += t.steps;
        sums.frameSeconds += t.frameSeconds;
        sums.physicsSeconds += t.physicsSeconds;
      } else {
        game.Frame(1.0f / 60);
      }
    }
  }
  const double frames = static_cast<double>(std::max<uint64_t>(sums.frames, 1));
  state.counters["frame_us"] = sums.frameSeconds / frames * 1e6;
  state.counters["its_physics_us"] = sums.physicsSeconds / frames * 1e6;
  state.counters["steps_per_frame"] = static_cast<double>(sums.steps) / frames;
  state.counters["ratio"] = sums.physicsSeconds > 0 ? sums.frameSeconds / sums.physicsSeconds : 0;
}
BENCHMARK(BM_RaceFrameOverItsPhysics)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BarePhysicsStep(benchmark::State& state) {
  auto host = MakeHost(3);
  eng::Game& game = *host->game;
  PlayInto(game, 5);
  eng::PhysicsWorld& world = game.scene().Physics();
  for (auto _ : state) world.Step(game.FixedDeltaTime());
}
BENCHMARK(BM_BarePhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_RaceSceneLoad(benchmark::State& state) {
  auto host = MakeHost(5);
  eng::Game& game = *host->game;
  PlayInto(game, 0);
  for (auto _ : state) {
    game.LoadSceneNow(1);
    game.Frame(1.0f / 60);  // creation ran in the load; this is the first frame
  }
}
BENCHMARK(BM_RaceSceneLoad)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
      std::vector<double> s = v;
      std::sort(s.begin(), s.end());
      return s[s.size() / 2];
    });

void BM_WholeRace(benchmark::State& state) {
  double gameSeconds = 0;
  for (auto _ : state) {
    auto host = MakeHost(static_cast<uint64_t>(state.iterations() + 11));
    eng::Game& game = *host->game;
    double start = game.Time();
    for (int i = 0; i < 60 * 200; ++i) {
      game.Frame(1.0f / 60);
      if (game.scene().BuildIndex() == 1 && Race(game).Decided()) break;
    }
    gameSeconds += game.Time() - start;
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoryOverLoads(benchmark::State& state) {
  for (auto _ : state) {
    auto host = MakeHost(9);
    eng::Game& game = *host->game;
    PlayInto(game, 0);
    for (int i = 0; i < 10; ++i) {
      game.LoadSceneNow(1);
      game.Frame(1.0f / 60);
    }
    long after10 = ResidentKiB();
    for (int i = 10; i < 1000; ++i) {
      game.LoadSceneNow(1);
      game.Frame(1.0f / 60);
    }
    long after1000 = ResidentKiB();
    state.counters["rss_growth_KiB"] = static_cast<double>(after1000 - after10);
  }
}
BENCHMARK(BM_MemoryOverLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
