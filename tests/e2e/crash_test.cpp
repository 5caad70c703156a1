// A game process playing races on a store file is killed with SIGKILL at random moments
// (start-up, mid-race, in the middle of a write). After every kill the store must open as it
// is (never moved aside as corrupt) and hold only values the game writes, and the game must
// play on from it.
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "store_rules.h"

namespace {

namespace fs = std::filesystem;
using e2e::Entry;

constexpr int kWorkers = 4;  // each with its own store, so the kills overlap in time
constexpr int kKillsPerWorker = 50;
constexpr int kMinDelayMs = 20, kMaxDelayMs = 400;
constexpr size_t kMaxFailures = 5;  // per worker: one fault tends to repeat at every kill

struct StoreRead {
  std::vector<Entry> entries;
  std::string error;  // why the file could not be read as a store
  bool hadJournal = false;
};

// Reads a copy of the store with its journal: SQLite rolls a hot journal back on the copy, and
// the next run still meets the store exactly as the kill left it. Reads the table raw, so a
// row of the wrong storage class shows up instead of being skipped.
StoreRead ReadCopy(const fs::path& store, const fs::path& scratch) {
  StoreRead r;
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path copy = scratch / store.filename();
  for (const char* suffix : {"", "-journal", "-wal"}) {
    const fs::path from = store.string() + suffix;
    if (!fs::exists(from)) continue;
    if (*suffix) r.hadJournal = true;
    fs::copy_file(from, copy.string() + suffix);
  }
  if (!fs::exists(copy)) return r;  // killed before the store was created

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    r.error = std::string("open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return r;
  }
  auto query = [&](const char* sql, auto&& onRow) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
    if (rc != SQLITE_DONE && r.error.empty()) r.error = std::string(sql) + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(st);
  };
  query("PRAGMA quick_check", [&](sqlite3_stmt* st) {
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!verdict || std::string(verdict) != "ok") r.error = "quick_check: " + std::string(verdict ? verdict : "?");
  });
  bool hasTable = false;
  query("SELECT name FROM sqlite_master WHERE type='table'", [&](sqlite3_stmt* st) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (name == "prefs") hasTable = true;
    else r.error = "a table the game does not make: " + name;
  });
  if (hasTable && r.error.empty()) {
    query("SELECT key, type, typeof(value), value FROM prefs", [&](sqlite3_stmt* st) {
      Entry e;
      e.key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const std::string storage = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      const sqlite3_int64 v = sqlite3_column_int64(st, 3);
      if (type == "int" && storage == "integer" && v == static_cast<int32_t>(v)) {
        e.type = e2e::Type::Int;
        e.intValue = static_cast<int32_t>(v);
      } else if (type == "text" && (storage == "text" || storage == "blob")) {
        e.type = e2e::Type::Text;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 3));
        e.text.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(st, 3)));
      } else {
        r.error = "row " + e.key + " has type '" + type + "' with a value of storage " + storage;
        return;
      }
      r.entries.push_back(std::move(e));
    });
  }
  sqlite3_close(db);
  return r;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(f.path());
  return out;
}

// Reports the start of a write: the creation of the store's rollback journal, which SQLite makes
// at the start of every write transaction and removes at its commit, or a write to its log.
class JournalWatch {
 public:
  JournalWatch(const fs::path& dir, const std::string& store) : journal_(store + "-journal"), log_(store + "-wal") {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MODIFY);
  }
  ~JournalWatch() {
    if (fd_ >= 0) close(fd_);
  }
  // Forgets what happened so far.
  void Drain() {
    while (Read(0) >= 0) {
    }
  }
  // True once the journal is created, false after limit.
  bool WaitForCreation(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      const int created = Read(static_cast<int>(left.count()));
      if (created > 0) return true;
    }
  }

 private:
  // Waits up to timeoutMs for events; -1 when none came, else whether one was the journal.
  int Read(int timeoutMs) {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return -1;
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return -1;
    int found = 0;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->len && ((e->mask & IN_CREATE && journal_ == e->name) || (e->mask & IN_MODIFY && log_ == e->name)))
        found = 1;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    return found;
  }

  std::string journal_, log_;
  int fd_ = -1;
};

struct WorkerResult {
  std::vector<std::string> failures;
  int kills = 0;
  int journalsLeft = 0;  // kills that left a journal or a log beside the store
  int racesSeen = 0;
};

class Worker {
 public:
  Worker(int index, const e2e::StoreRules& rules) : index_(index), rules_(rules) {}

  WorkerResult Run() {
    std::mt19937 rng(0x5eed00u + static_cast<unsigned>(index_));
    std::uniform_int_distribution<int> delayMs(kMinDelayMs, kMaxDelayMs);
    JournalWatch journal(dir_.path(), store_.filename().string());
    for (int i = 0; i < kKillsPerWorker && result_.failures.size() < kMaxFailures; ++i) {
      const int seed = 1 + index_ * 1000 + i;
      const int delay = delayMs(rng);
      // Writes take well under a millisecond, so a timer alone seldom lands in one: every
      // other run is killed as soon as the first write after the delay begins.
      const bool inWrite = i % 2 == 1;
      where_ = "worker " + std::to_string(index_) + ", run " + std::to_string(i) + " (seed " + std::to_string(seed) +
               ", killed " + (inWrite ? "at the first write after " : "after ") + std::to_string(delay) + " ms)";
      journal.Drain();
      const pid_t pid = e2e::StartGame(Args(seed, 100000), out_, err_);
      if (pid <= 0) {
        Fail("could not start " DROPLINE_BINARY);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      if (inWrite) {
        journal.Drain();
        journal.WaitForCreation(std::chrono::milliseconds(kMaxDelayMs));
      }
      kill(pid, SIGKILL);
      const e2e::Exit exit = e2e::WaitFor(pid);
      ++result_.kills;
      if (exit.signal != SIGKILL) Fail("the run ended before the kill: " + exit.Describe());
      CheckRun(false);
      CheckStore();
    }
    // The game plays on from whatever the last kill left.
    where_ = "worker " + std::to_string(index_) + ", final run";
    const e2e::Exit exit = e2e::WaitFor(e2e::StartGame(Args(99, kFinalRaces), out_, err_));
    if (!exit.Clean()) Fail("the final run failed: " + exit.Describe());
    if (CheckRun(true) != kFinalRaces) Fail("the final run did not print " + std::to_string(kFinalRaces) + " races");
    CheckStore();
    return result_;
  }

 private:
  static constexpr int kFinalRaces = 3;

  std::vector<std::string> Args(int seed, int races) const {
    return {"sim",      "--prefs", store_.string(), "--races",           std::to_string(races),
            "--player", "random",  "--seed",        std::to_string(seed)};
  }

  void Fail(const std::string& what) { result_.failures.push_back(where_ + ": " + what); }

  // Every race the run finished was decided and left a valid store; returns how many.
  int CheckRun(bool finished) {
    const std::string err = e2e::ReadFile(err_);
    if (!err.empty()) Fail("stderr: " + err.substr(0, 1000));
    const std::string out = e2e::ReadFile(out_);
    const std::vector<std::string> lines = e2e::CompleteLines(out);
    if (finished && !out.empty() && out.back() != '\n') Fail("unfinished output");
    for (const std::string& line : lines) {
      const nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
      if (r.is_discarded() || !r.contains("prefs")) {
        Fail("not a race record: " + line.substr(0, 300));
        continue;
      }
      const std::string outcome = r.value("outcome", "");
      if (outcome != "won" && outcome != "knocked_out") Fail("race outcome \"" + outcome + "\"");
      const auto entries = e2e::FromSnapshot(r["prefs"]);
      for (const Entry& e : entries)
        if (auto p = rules_.Problem(e, e2e::PlayerName(entries)); !p.empty()) Fail("race record: " + p);
    }
    result_.racesSeen += static_cast<int>(lines.size());
    return static_cast<int>(lines.size());
  }

  void CheckStore() {
    if (auto aside = AsideFiles(dir_.path()); !aside.empty()) Fail("the store was moved aside: " + aside[0].string());
    const StoreRead read = ReadCopy(store_, dir_.path() / "check");
    if (read.hadJournal) ++result_.journalsLeft;
    if (!read.error.empty()) Fail("the store does not read: " + read.error);
    const auto player = e2e::PlayerName(read.entries);
    for (const Entry& e : read.entries)
      if (auto p = rules_.Problem(e, player); !p.empty()) Fail("store: " + p);
  }

  int index_;
  const e2e::StoreRules& rules_;
  e2e::TempDir dir_{"crash"};
  fs::path store_ = dir_.path() / "prefs.sqlite3";
  fs::path out_ = dir_.path() / "stdout", err_ = dir_.path() / "stderr";
  std::string where_;
  WorkerResult result_;
};

TEST(Crash, KilledAtRandomMomentsTheStoreStaysValidAndTheGamePlaysOn) {
  const e2e::StoreRules rules = e2e::StoreRules::FromContent();
  std::vector<std::future<WorkerResult>> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.push_back(std::async(std::launch::async, [w, &rules] { return Worker(w, rules).Run(); }));
  int kills = 0, journals = 0, races = 0;
  for (auto& f : workers) {
    const WorkerResult r = f.get();
    kills += r.kills;
    journals += r.journalsLeft;
    races += r.racesSeen;
    for (const std::string& failure : r.failures) ADD_FAILURE() << failure;
  }
  EXPECT_EQ(kills, kWorkers * kKillsPerWorker);
  std::cout << kills << " kills, " << journals << " of them left a journal or a log, " << races << " races finished\n";
}

// The store's fault hook stops the process with SIGKILL right after the N-th write of the
// transaction that stores the new season, before it commits. Whichever write it stops after, the
// store holds the old progress (season 2 at stage 3) or the new one (season 3 at stage 1), whole.
TEST(Crash, KilledInsideTheEpisodeEndWritesLeavesTheOldOrTheNewProgressWhole) {
  const e2e::StoreRules rules = e2e::StoreRules::FromContent();
  const auto& names = rules.levelNames[1];
  ASSERT_GE(names.size(), 2u);
  const int32_t last = dropline::LevelNameHash(std::string_view{names[0]});
  const int32_t before = dropline::LevelNameHash(std::string_view{names[1]});
  using Progress = std::map<std::string, std::optional<int32_t>>;
  const Progress old{{"Season", 20001}, {"CountLvlsPast", 3}, {"LvlOne", last}, {"LvlTwo", before}};
  const Progress advanced{
      {"Season", 30001}, {"CountLvlsPast", 1}, {"LvlOne", 0}, {"LvlTwo", 0}, {"Texturka", std::nullopt}};
  auto holds = [](const std::vector<Entry>& entries, const Progress& p) {
    for (const auto& [key, value] : p) {
      auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
      if (value ? it == entries.end() || it->intValue != *value : it != entries.end()) return false;
    }
    return true;
  };
  constexpr int kEpisodeEndWrites = 6;  // the four of the progress, the first-menu switch, the texture
  for (int n = 1; n <= kEpisodeEndWrites; ++n) {
    SCOPED_TRACE("killed after write " + std::to_string(n));
    e2e::TempDir dir("crash-episode");
    const fs::path store = dir.path() / "prefs.sqlite3";
    {
      std::ostringstream warn;
      auto prefs = eng::OpenPrefsStore(store.string(), warn);
      for (const auto& [key, value] : old) prefs->SetInt(key, *value);
      prefs->SetInt("EnableFirstMenu", 1);  // so that the episode end changes it
      prefs->SetInt("Texturka", 2);
    }
    const std::string fault = "Season:" + std::to_string(n);
    setenv("DROPLINE_PREFS_FAULT", fault.c_str(), 1);
    const pid_t pid = e2e::StartGame({"sim", "--prefs", store.string(), "--player", "smart", "--races", "4"},
                                     dir.path() / "stdout", dir.path() / "stderr");
    unsetenv("DROPLINE_PREFS_FAULT");
    const e2e::Exit exit = e2e::WaitFor(pid);
    EXPECT_EQ(exit.signal, SIGKILL) << "the episode end was not stopped: " << exit.Describe();

    const StoreRead read = ReadCopy(store, dir.path() / "check");
    ASSERT_EQ(read.error, "");
    std::string seen;
    for (const Entry& e : read.entries) seen += e2e::Describe(e) + " ";
    EXPECT_TRUE(holds(read.entries, old) || holds(read.entries, advanced)) << "a mix of old and new: " << seen;

    // The next run plays on from it.
    const e2e::Exit next = e2e::WaitFor(e2e::StartGame({"sim", "--prefs", store.string(), "--races", "1"},
                                                       dir.path() / "stdout", dir.path() / "stderr"));
    EXPECT_TRUE(next.Clean()) << next.Describe() << ": " << e2e::ReadFile(dir.path() / "stderr");
  }
}

}  // namespace
