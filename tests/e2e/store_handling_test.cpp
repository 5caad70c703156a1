// How the command line treats the store and its own output: tools that only look never move or
// create a file, a lock or a foreign file is an error and not an empty store, a failed write to
// stdout is a failure, and the simulator takes its store and name the way play does.
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;

// Runs the built binary as a child process and judges it by its exit code, its captured output and
// the files it leaves behind. RunGame waits for the child to end before reading its output, and
// the fixtures add the store path or parse the simulator's record on top of that. Each test has a
// fixture object, and so a temporary folder, of its own. Where a test needs a foreign or locked
// store, it makes one through SQLite directly; the lock between two running games is probed with
// flock.
struct GameRun {
  e2e::Exit exit;
  std::string out, err;
};

// A caller that names its own output target gets an empty `out` back, because that target is not
// read; this is what allows a device such as /dev/full. Stderr goes to the scratch folder either
// way, under the same name for each run.
GameRun RunGame(const fs::path& scratch, const std::vector<std::string>& args, const fs::path& out = {}) {
  const fs::path outPath = out.empty() ? scratch / "stdout" : out;
  GameRun r;
  r.exit = e2e::WaitFor(e2e::StartGame(args, outPath, scratch / "stderr"));
  if (out.empty()) r.out = e2e::ReadFile(outPath);
  r.err = e2e::ReadFile(scratch / "stderr");
  return r;
}

// Every file in the folder with its bytes (scratch output files left out).
std::map<std::string, std::string> Folder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // Side files that SQLite puts next to a database, such as a journal, are listed too, so one left
  // behind makes two snapshots differ. Stdout and stderr are skipped because the runs themselves
  // write them.
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (name != "stdout" && name != "stderr") files[name] = e2e::ReadFile(f.path());
  }
  return files;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this function,
// and the calling test goes on.
void MakeDatabase(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class StoreTools : public ::testing::Test {
 protected:
  // Puts the subcommand and store path in front, so {"get", "Season"} runs as `prefs --prefs
  // <store> get Season`.
  GameRun Prefs(std::vector<std::string> args, const fs::path& out = {}) {
    args.insert(args.begin(), {"prefs", "--prefs", store_.string()});
    return RunGame(dir_.path(), args, out);
  }
  // Must stay declared before store_, whose initializer uses its path.
  e2e::TempDir dir_{"store-tools"};
  fs::path store_ = dir_.path() / "prefs.sqlite3";
};

TEST_F(StoreTools, AFileThatIsNoStoreIsAnErrorAndIsLeftWhereItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // The second case has the right table name and even a Season row, so a check of the name alone
  // would accept it. The third is not a database at all.
  const Case cases[] = {
      {"another program's database",
       [](const fs::path& p) { MakeDatabase(p, "CREATE TABLE notes(id, body); INSERT INTO notes VALUES(1, 'x')"); }},
      {"a prefs table without a primary key",
       [](const fs::path& p) {
         MakeDatabase(p, "CREATE TABLE prefs(key, type, value); INSERT INTO prefs VALUES('Season', 'int', 20001)");
       }},
      {"text", [](const fs::path& p) { std::ofstream(p) << std::string(4096, 'x'); }},
  };
  const std::vector<std::vector<std::string>> verbs = {
      {"list"}, {"get", "Season"}, {"set", "Season", "30001"}, {"delete", "Season"}, {"reset"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CREATE TABLE would fail on the database left by the case before. Removing a path that does
    // not exist is no error, which covers the first case.
    fs::remove(store_);
    c.make(store_);
    // Taken once for all five verbs, so a change made by any of them also fails the comparisons
    // that follow.
    const auto before = Folder(dir_.path());
    for (const auto& verb : verbs) {
      SCOPED_TRACE(verb[0]);
      const GameRun r = Prefs(verb);
      EXPECT_EQ(r.exit.Describe(), "exit code 1");
      EXPECT_NE(r.err.find("is not a Dropline store"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(Folder(dir_.path()) == before) << "a file was moved, made or changed";
    }
  }
}

TEST_F(StoreTools, LockedStoreIsReportedAndNothingIsSaved) {
  ASSERT_TRUE(Prefs({"set", "Season", "20001"}).exit.Clean());
  sqlite3* lock = nullptr;
  ASSERT_EQ(sqlite3_open(store_.c_str(), &lock), SQLITE_OK);
  // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first access.
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::vector<std::vector<std::string>> verbs = {
      {"list"}, {"get", "Season"}, {"set", "Season", "30001"}, {"delete", "Season"}, {"reset"}};
  for (const auto& verb : verbs) {
    SCOPED_TRACE(verb[0]);
    const GameRun r = Prefs(verb);
    EXPECT_EQ(r.exit.Describe(), "exit code 1");
    EXPECT_NE(r.err.find("the store is locked by another program"), std::string::npos) << r.err;
    // A locked store must not be mistaken for one that lacks the key.
    EXPECT_EQ(r.err.find("no key"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The lock has to go before the last read, which would otherwise run into it too. That read must
  // still find 20001: 30001 would mean the set got through, and no value would mean the delete or
  // reset did.
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  const GameRun after = Prefs({"get", "Season"});
  EXPECT_TRUE(after.exit.Clean()) << after.err;
  EXPECT_EQ(after.out, "20001\n");
}

TEST_F(StoreTools, LookingAtAMissingStoreCreatesNothing) {
  // Delete counts as looking here, since there is nothing to remove; set is left out because it
  // has to create the store. The exit codes are not checked.
  for (const auto& verb : std::vector<std::vector<std::string>>{{"list"}, {"get", "Season"}, {"delete", "Season"}}) {
    SCOPED_TRACE(verb[0]);
    Prefs(verb);
    EXPECT_EQ(Folder(dir_.path()), (std::map<std::string, std::string>{}));
  }
}

TEST_F(StoreTools, AFailedWriteToStdoutExitsOne) {
  ASSERT_TRUE(Prefs({"set", "Season", "20001"}).exit.Clean());
  const std::vector<std::vector<std::string>> calls = {
      {"prefs", "--prefs", store_.string(), "list"},
      {"prefs", "--prefs", store_.string(), "get", "Season"},
      {"hash", "Level one"},
      {"sim", "--races", "1"},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(call[0] + " " + call.back());
    // /dev/full opens normally and fails each write with "no space left", so the error may surface
    // only when buffered output is flushed. The store is filled beforehand so that list and get
    // have something to print.
    const GameRun r = RunGame(dir_.path(), call, "/dev/full");
    EXPECT_EQ(r.exit.Describe(), "exit code 1");
    EXPECT_NE(r.err.find("could not write the output"), std::string::npos) << r.err;
  }
}

// ---------------------------------------------------------------- the simulator's store

class SimStore : public ::testing::Test {
 protected:
  // Uses EXPECT because a function that returns a value cannot use ASSERT. No line gives a null
  // value and a malformed one a discarded value, without an exception. Callers that pass no
  // --races rely on the simulator playing one race by default.
  nlohmann::json OnlyRecord(const GameRun& r) {
    EXPECT_TRUE(r.exit.Clean()) << r.exit.Describe() << ": " << r.err;
    const auto lines = e2e::CompleteLines(r.out);
    EXPECT_EQ(lines.size(), 1u) << r.out;
    return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines[0], nullptr, false);
  }
  e2e::TempDir dir_{"sim-store"};
};

TEST_F(SimStore, OptionsBeforeTheWordSimAndTheEnvironmentApplyToIt) {
  const fs::path before = dir_.path() / "before.sqlite3", after = dir_.path() / "after.sqlite3";
  const nlohmann::json a = OnlyRecord(
      RunGame(dir_.path(), {"--prefs", before.string(), "--name", "Zed", "--seed", "5", "--player", "smart", "sim"}));
  // The same options after the word sim, on a separate store so that the first run's progress
  // cannot change the result. An equal seed and player must then give equal rivals and time.
  const nlohmann::json b = OnlyRecord(
      RunGame(dir_.path(), {"sim", "--prefs", after.string(), "--name", "Zed", "--seed", "5", "--player", "smart"}));
  EXPECT_TRUE(fs::exists(before)) << "--prefs before sim was ignored";
  EXPECT_EQ(a["prefs"].value("NamePl", ""), "Zed");
  EXPECT_EQ(a["rivals"], b["rivals"]) << "--seed before sim was ignored";
  EXPECT_EQ(a["time"], b["time"]) << "--seed or --player before sim was ignored";

  const fs::path fromEnv = dir_.path() / "env" / "prefs.sqlite3";
  // Set in the test's own process for the child to inherit, and unset straight after the run so
  // that later tests do not see it. The folder "env" does not exist yet, so the game has to create
  // it.
  setenv("DROPLINE_PREFS", fromEnv.c_str(), 1);
  const nlohmann::json c = OnlyRecord(RunGame(dir_.path(), {"sim", "--name", "Env"}));
  unsetenv("DROPLINE_PREFS");
  EXPECT_TRUE(fs::exists(fromEnv)) << "$DROPLINE_PREFS was ignored";
  EXPECT_EQ(c["prefs"].value("NamePl", ""), "Env");
}

TEST_F(SimStore, OutOfRangeSeedIsRefusedNotClamped) {
  // The first value is 2^64, one more than an unsigned 64-bit integer holds; -1 would wrap round
  // to the largest one if it were converted.
  const std::vector<std::vector<std::string>> calls = {
      {"sim", "--seed", "18446744073709551616"},
      {"--seed", "99999999999999999999", "sim"},
      {"sim", "--seed", "-1"},
  };
  for (const auto& call : calls) {
    const GameRun r = RunGame(dir_.path(), call);
    EXPECT_EQ(r.exit.Describe(), "exit code 2") << call[0] << " " << call[1] << " " << call[2];
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(SimStore, NameIsCutToTheNameFieldAtACharacterBoundary) {
  std::string longName = "a";
  // The name comes to 1 + 2 * 65000 = 130001 bytes, which still fits Linux's limit of 131072 for a
  // single argument. The leading one-byte "a" makes the 32-byte cut fall inside a character.
  for (int i = 0; i < 65000; ++i) longName += "\xC3\xA9";  // é, two bytes each
  const fs::path store = dir_.path() / "prefs.sqlite3";
  const nlohmann::json r = OnlyRecord(RunGame(dir_.path(), {"sim", "--prefs", store.string(), "--name", longName}));
  // The field takes 32 bytes; the 16th é would end at byte 33, so it goes whole.
  std::string expected = "a";
  // 1 + 15 * 2 = 31 bytes, one short of the field.
  for (int i = 0; i < 15; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(r["prefs"].value("NamePl", ""), expected);
}

TEST_F(SimStore, AStoreAnotherGameHoldsIsRefusedUnlessShared) {
  const fs::path store = dir_.path() / "prefs.sqlite3";
  const fs::path first = dir_.path() / "first";
  fs::create_directories(first);
  // So many races keep this game running while the others try its store. Its output has a folder
  // of its own because RunGame writes stdout and stderr in dir_.
  const pid_t game =
      e2e::StartGame({"sim", "--prefs", store.string(), "--races", "1000000"}, first / "stdout", first / "stderr");
  ASSERT_GT(game, 0);
  // Kills and reaps the endless game even when an ASSERT leaves the test early, and does so before
  // the fixture's folder goes away.
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGKILL);
      e2e::WaitFor(pid);
    }
  } stop{game};
  // Wait until the first game has taken the store.
  bool held = false;
  // Up to 500 tries 10 ms apart, about five seconds. Opening without O_CREAT keeps the probe from
  // making the store itself, and closing the descriptor gives back a lock the probe happened to
  // get.
  for (int i = 0; i < 500 && !held; ++i) {
    const int fd = open(store.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      held = flock(fd, LOCK_EX | LOCK_NB) != 0;
      close(fd);
    }
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(held) << "the first game never took the store";

  const GameRun refused = RunGame(dir_.path(), {"sim", "--prefs", store.string(), "--races", "1"});
  EXPECT_EQ(refused.exit.Describe(), "exit code 1");
  EXPECT_NE(refused.err.find("in use by another Dropline process"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");

  // Sharing lets the second game run to its end beside the first, with a notice on stderr that it
  // does not play from the store.
  const GameRun shared = RunGame(dir_.path(), {"sim", "--prefs", store.string(), "--races", "1", "--share-store"});
  EXPECT_TRUE(shared.exit.Clean()) << shared.exit.Describe() << ": " << shared.err;
  EXPECT_EQ(e2e::CompleteLines(shared.out).size(), 1u);
  EXPECT_NE(shared.err.find("plays from memory"), std::string::npos) << shared.err;
}

}  // namespace
