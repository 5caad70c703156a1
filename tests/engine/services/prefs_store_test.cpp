/*
 * Exercises a typed key-value store with a memory and an SQLite implementation, first through one
 * shared suite and then through what only a file can show. The file tests bring the store into a
 * state (damaged, locked, claimed, read-only, killed in mid-write), open it with OpenPrefsStore()
 * and check three things: which implementation came back, how many warning lines were given, and
 * which bytes are on disk. A store must be closed before its path is opened again, because a
 * second open while the first lives gets a memory copy and a warning.
 */
#include "engine/services/prefs_store.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/read_only.h"

#include <sqlite3.h>
#include "support/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using eng::PrefsStore;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Each warning is one line, so the number of newlines is the number of warnings.
size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

// Scratch folders for these tests.
class TempDir : public test_support::TempDir {
 public:
  TempDir() : test_support::TempDir("prefs-test") {}
};

// Opens and expects no warning: a healthy store must open silently.
std::unique_ptr<PrefsStore> OpenQuietly(const fs::path& path) {
  std::ostringstream warn;
  auto store = eng::OpenPrefsStore(path.string(), warn);
  EXPECT_EQ(warn.str(), "");
  return store;
}

// ---------------------------------------------------------------- both implementations

class PrefsStoreKinds : public ::testing::TestWithParam<const char*> {
 protected:
  std::unique_ptr<PrefsStore> Make() {
    // GetParam() is a char pointer; the string_view makes this compare the text and not the
    // addresses.
    if (std::string_view(GetParam()) == "memory") return std::make_unique<eng::MemoryPrefsStore>();
    auto store = OpenQuietly(dir_.path() / "prefs.sqlite3");
    // A failed open hands back a memory store, which would pass the whole suite without touching
    // SQLite, so the type is checked here.
    EXPECT_NE(dynamic_cast<eng::SqlitePrefsStore*>(store.get()), nullptr);
    return store;
  }
  TempDir dir_;
};

TEST_P(PrefsStoreKinds, TypedSetGetHasDelete) {
  auto store = Make();
  EXPECT_FALSE(store->HasKey("Season"));
  EXPECT_EQ(store->GetInt("Season", 10001), 10001);
  EXPECT_EQ(store->GetString("NamePl", "Player"), "Player");

  store->SetInt("Season", 20001);
  store->SetInt("LvlOne", -1664220650);
  store->SetString("NamePl", "Ann \"Quick\" O'Neil");
  EXPECT_TRUE(store->HasKey("Season"));
  EXPECT_EQ(store->GetInt("Season", 10001), 20001);
  EXPECT_EQ(store->GetInt("LvlOne"), -1664220650);
  EXPECT_EQ(store->GetString("NamePl"), "Ann \"Quick\" O'Neil");

  // A read of the other type gives the caller's default, never a conversion.
  EXPECT_EQ(store->GetString("Season", "none"), "none");
  EXPECT_EQ(store->GetInt("NamePl", 7), 7);

  // Setting a key again replaces value and type.
  store->SetString("Season", "30001");
  EXPECT_EQ(store->GetInt("Season", -1), -1);
  EXPECT_EQ(store->GetString("Season"), "30001");

  store->DeleteKey("Season");
  // Deleting a key that was never set must do nothing, and the keys around it must stay.
  store->DeleteKey("NoSuchKey");
  EXPECT_FALSE(store->HasKey("Season"));
  EXPECT_EQ(store->GetString("Season", "gone"), "gone");
  EXPECT_TRUE(store->HasKey("LvlOne"));
}

TEST_P(PrefsStoreKinds, TextIsKeptByteForByte) {
  auto store = Make();
  // The texts include invalid UTF-8 and an embedded zero byte. That one needs its length spelled
  // out: 4 + 1 + 6 = 11 bytes, where a plain literal would stop after "zero". A store that cleans
  // up its text or measures it with strlen fails here.
  const std::string texts[] = {
      "",
      "\"quoted\" 'and' \\back\\slashed",
      "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80",
      "bad \xFF\xFE \xC0\xAF \xED\xA0\x80 \xE2\x82",
      std::string("zero\0inside", 11),
      "tab\tnew\nline",
  };
  for (size_t i = 0; i < std::size(texts); ++i) {
    store->SetString("k" + std::to_string(i), texts[i]);
  }
  store->SetString("\xFF key", "invalid key");
  for (size_t i = 0; i < std::size(texts); ++i) {
    const std::string key = "k" + std::to_string(i);
    EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetString(key, "default"), texts[i]) << key;
  }
  EXPECT_EQ(store->GetString("\xFF key"), "invalid key");
}

TEST_P(PrefsStoreKinds, EntriesAreSortedByKeyWithTypes) {
  auto store = Make();
  // Keys go in out of order and must come back by unsigned byte value: C is 0x43, a is 0x61, b is
  // 0x62 and the accented letter starts with 0xC3. A case-blind or locale order would put a before
  // C, and signed bytes would put the accented letter first.
  store->SetString("b", "two");
  store->SetInt("a", 1);
  store->SetInt("C", -3);
  store->SetString("\xC3\xA9", "e");
  const auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "C");
  EXPECT_EQ(entries[0].type, PrefsStore::Type::Int);
  EXPECT_EQ(entries[0].intValue, -3);
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].intValue, 1);
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(entries[2].type, PrefsStore::Type::Text);
  EXPECT_EQ(entries[2].text, "two");
  EXPECT_EQ(entries[3].key, "\xC3\xA9");

  store->DeleteAll();
  EXPECT_TRUE(store->Entries().empty());
  EXPECT_FALSE(store->HasKey("a"));
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsStoreKinds, ::testing::Values("memory", "sqlite"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------- SQLite file behaviour

class PrefsStoreFile : public ::testing::Test {
 protected:
  fs::path Path() const { return dir_.path() / "prefs.sqlite3"; }
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      // rfind with position 0 can match only at the start, so this is a prefix test. The store
      // itself and its log files do not match.
      if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) found.push_back(e.path());
    }
    return found;
  }
  TempDir dir_;
};

TEST_F(PrefsStoreFile, ValuesSurviveReopenAndParentFoldersAreCreated) {
  const fs::path path = dir_.path() / "a" / "b" / "prefs.sqlite3";
  {
    auto store = OpenQuietly(path);
    store->SetInt("Season", 40001);
    store->SetString("NamePl", "bad \xFF text");
    store->SetInt("Gone", 1);
    store->DeleteKey("Gone");
  }
  // The first store ended with its block; still open, it would make this open warn.
  auto store = OpenQuietly(path);
  ASSERT_NE(dynamic_cast<eng::SqlitePrefsStore*>(store.get()), nullptr);
  EXPECT_EQ(store->GetInt("Season"), 40001);
  EXPECT_EQ(store->GetString("NamePl"), "bad \xFF text");
  EXPECT_FALSE(store->HasKey("Gone"));
  EXPECT_EQ(store->Entries().size(), 2u);
}

// A tool's connection stands in for another process: the game's claim is per process.
void SetFromAnotherConnection(const fs::path& path, const std::string& key, int32_t value) {
  eng::ToolOpen other = eng::OpenPrefsForTool(path.string(), true, false);
  // An ASSERT leaves only this helper. The calling test goes on and fails at its own check of the
  // value.
  ASSERT_EQ(other.status, eng::ToolOpen::Status::Ok) << other.reason;
  other.store->SetInt(key, value);
  ASSERT_TRUE(other.store->Flush());
}

eng::PrefsOpenOptions RefreshEveryFrame() {
  eng::PrefsOpenOptions o;
  // With the interval at 0, a Refresh() right after the open already looks at the file, so the
  // test needs no sleep.
  o.refreshIntervalMs = 0;
  return o;
}

TEST_F(PrefsStoreFile, OtherProcessWritesAreSeenAtTheNextRefresh) {
  std::ostringstream warn;
  auto reader = eng::OpenPrefsStore(Path().string(), warn, RefreshEveryFrame());
  EXPECT_FALSE(reader->HasKey("EnableFirstMenu"));
  SetFromAnotherConnection(Path(), "EnableFirstMenu", 0);
  // The value is in the file by now, but the reader answers from memory until Refresh() is called,
  // so that what it reads cannot change between two frames.
  EXPECT_FALSE(reader->HasKey("EnableFirstMenu")) << "a read between two frames went to the file";
  reader->Refresh();
  EXPECT_EQ(reader->GetInt("EnableFirstMenu", 1), 0);
  EXPECT_EQ(warn.str(), "");
}

std::string CounterText(int32_t n) { return "run \"" + std::to_string(n) + "\" \xC3\xA9"; }

// Finds the number, then rebuilds the whole text from it and compares, so a torn value is noticed.
// For n = 12 the full text gives 12; cut off after the digits, atoi still gives 12 but the rebuilt
// text differs and the result is empty.
std::optional<int32_t> CounterOf(const std::string& text) {
  const std::string head = "run \"";
  if (text.rfind(head, 0) != 0) return std::nullopt;
  const int32_t n = std::atoi(text.c_str() + head.size());
  return text == CounterText(n) ? std::optional<int32_t>(n) : std::nullopt;
}

// Forty times a child writes in a fixed order until SIGKILL stops it, and the parent then checks
// that what it finds is a state the child really passed through. Each round goes on from the
// values the last one left, so damage that shows up late is caught as well.
TEST_F(PrefsStoreFile, KilledWriterLeavesOldOrNewValue) {
  const char* counters[] = {"c0", "c1", "c2", "c3"};
  {
    auto store = OpenQuietly(Path());
    for (const char* key : counters) store->SetInt(key, 0);
    store->SetString("t", CounterText(0));
  }
  // The fixed seed repeats the delays from run to run, though the write that a kill interrupts
  // still depends on scheduling.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(1000, 40000);
  int32_t previous = 0;
  int interrupted = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each pass writes n to c0..c3 and then to t, going on from the last complete pass, so
      // c0, c1, c2, c3, t always read as some n's followed by n-1's.
      std::ostringstream sink;
      auto store = eng::OpenPrefsStore(Path().string(), sink);
      // t is written last, so it names the last complete pass. After a kill that left c0 = 5 and t
      // = 4, the next child starts at 5 and writes c0 = 5 again, which keeps c0 at most one ahead
      // of t. The loop has no end, so the child never returns into the test framework.
      for (int32_t n = CounterOf(store->GetString("t")).value_or(-1) + 1;; ++n) {
        for (const char* key : counters) store->SetInt(key, n);
        store->SetString("t", CounterText(n));
      }
    }
    // After 1 to 40 ms the child may not have written anything yet, so later checks allow the
    // values to stand where the last round left them.
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that the signal ended the child, and not an exit of its own.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = OpenQuietly(Path());
    ASSERT_NE(dynamic_cast<eng::SqlitePrefsStore*>(store.get()), nullptr);
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(store->HasKey(counters[i])) << "round " << round;
      // A read of the wrong type gives the default, so getting "int" back proves that the entry is
      // still an integer.
      ASSERT_EQ(store->GetString(counters[i], "int"), "int") << "round " << round;
      v[i] = store->GetInt(counters[i]);
    }
    const auto t = CounterOf(store->GetString("t"));
    ASSERT_TRUE(t.has_value()) << "round " << round << ": " << store->GetString("t");
    EXPECT_GE(v[0], previous) << "round " << round;
    // Killed after c1 in pass 8, the store reads 8, 8, 7, 7 and t = 7. Values may therefore only
    // fall along the write order, and by no more than 1 from c0 to t. A rise would mean that a
    // later write survived while an earlier one was lost.
    for (int i = 1; i < 4; ++i) EXPECT_LE(v[i], v[i - 1]) << "round " << round;
    EXPECT_LE(*t, v[3]) << "round " << round;
    EXPECT_LE(v[0] - *t, 1) << "round " << round << ": c0 " << v[0] << " t " << *t;
    // Counted and printed but not asserted, since chance may put a kill between two passes.
    if (v[0] != v[3] || *t != v[3]) ++interrupted;
    previous = v[0];
  }
  EXPECT_TRUE(AsideFiles().empty());
  // If the writer never got past pass 0, each round would pass without testing anything.
  EXPECT_GT(previous, 0) << "the writer never got to write";
  std::cout << "[          ] " << interrupted << " of 40 kills fell between the writes of one pass\n";
}

struct BadFile {
  const char* name;
  std::function<std::string(const fs::path&)> make;  // leaves a bad file at path, returns its bytes
};

std::string MakeGarbage(const fs::path& path) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += "this is not a preference store\n";
  WriteFile(path, bytes);
  return bytes;
}

// About 30,000 bytes of values fill many database pages, so cutting the file in half leaves a
// valid start whose later pages are gone. The store must be closed before the bytes are read, or
// part of them could still be in its log.
std::string MakeTruncated(const fs::path& path) {
  {
    auto store = OpenQuietly(path);
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  std::string bytes = ReadFile(path);
  bytes.resize(bytes.size() / 2);
  WriteFile(path, bytes);
  return bytes;
}

std::string MakeHeaderOnly(const fs::path& path) {
  // The temporary store is destroyed at the end of this statement, so the file is closed and
  // complete when it is read. The first 100 bytes are SQLite's database header, which leaves a
  // file that looks right but holds no tables.
  OpenQuietly(path)->SetInt("Season", 20001);
  std::string bytes = ReadFile(path).substr(0, 100);
  WriteFile(path, bytes);
  return bytes;
}

TEST_F(PrefsStoreFile, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  const BadFile cases[] = {{"garbage", MakeGarbage}, {"truncated", MakeTruncated}, {"header only", MakeHeaderOnly}};
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case left, so that the count of exactly one below belongs to this
    // case.
    for (const auto& old : AsideFiles()) fs::remove(old);
    const std::string bytes = c.make(Path());

    std::ostringstream warn;
    auto store = eng::OpenPrefsStore(Path().string(), warn);
    ASSERT_NE(dynamic_cast<eng::SqlitePrefsStore*>(store.get()), nullptr);
    EXPECT_EQ(Lines(warn.str()), 1u) << warn.str();
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The warning has to name the moved file, or the player could not find the old progress.
    EXPECT_NE(warn.str().find(aside[0].string()), std::string::npos) << warn.str();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files in full when they
    // differ.
    EXPECT_TRUE(ReadFile(aside[0]) == bytes) << "the moved file differs from the bad one";

    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("Season", 30001);
    // Closing gives up the claim on the file; without it the quiet open on the next line would get
    // a warning.
    store.reset();
    EXPECT_EQ(OpenQuietly(Path())->GetInt("Season"), 30001);
  }
}

TEST_F(PrefsStoreFile, DatabaseOfAnotherProgramIsMovedAsideUntouched) {
  {
    auto store = OpenQuietly(Path());
    store->SetInt("Season", 20001);
  }
  // A store whose table has other columns is not ours to write into.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
  // The result is a healthy SQLite file with a table of the expected name, so only a look at its
  // columns can tell that it is foreign.
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs; CREATE TABLE prefs(k, v); INSERT INTO prefs VALUES('Season', 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string bytes = ReadFile(Path());
  std::ostringstream warn;
  auto store = eng::OpenPrefsStore(Path().string(), warn);
  EXPECT_EQ(Lines(warn.str()), 1u) << warn.str();
  ASSERT_EQ(AsideFiles().size(), 1u);
  EXPECT_TRUE(ReadFile(AsideFiles()[0]) == bytes) << "the moved file differs from the original";
  EXPECT_FALSE(store->HasKey("Season"));
}

// Another program holding SQLite's exclusive lock on the store, as a long transaction would.
class ForeignLock {
 public:
  explicit ForeignLock(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    // BEGIN EXCLUSIVE takes its lock at once and not at the first write, so the lock is held when
    // the constructor returns.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~ForeignLock() { Release(); }
  // May be called more than once: the pointer is cleared, so the destructor does nothing after an
  // early release.
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// What another connection finds in the file right now.
std::map<std::string, int32_t> IntsInFile(const fs::path& path) {
  eng::ToolOpen other = eng::OpenPrefsForTool(path.string(), false, false, 0);
  EXPECT_EQ(other.status, eng::ToolOpen::Status::Ok) << other.reason;
  std::map<std::string, int32_t> out;
  if (other.store)
    for (const auto& e : other.store->Entries()) out[e.key] = e.intValue;
  return out;
}

TEST_F(PrefsStoreFile, BatchCommitsAllItsWritesAtTheEndOfTheOutermostBatch) {
  auto store = OpenQuietly(Path());
  store->SetInt("Season", 20001);
  store->SetInt("CountLvlsPast", 3);
  {
    PrefsStore::Batch outer(*store);
    store->SetInt("Season", 30001);
    {
      PrefsStore::Batch inner(*store);
      store->SetInt("CountLvlsPast", 1);
      store->DeleteKey("Texturka");
    }
    EXPECT_EQ(store->GetInt("CountLvlsPast"), 1) << "a read inside the batch sees its writes";
    const std::map<std::string, int32_t> before{{"CountLvlsPast", 3}, {"Season", 20001}};
    // Reading through a second connection is what shows the commit point: the store already
    // answers 1 for CountLvlsPast, while the file must keep 3 and 20001 until the outer batch
    // ends.
    EXPECT_EQ(IntsInFile(Path()), before) << "the inner batch committed on its own";
  }
  const std::map<std::string, int32_t> after{{"CountLvlsPast", 1}, {"Season", 30001}};
  EXPECT_EQ(IntsInFile(Path()), after);
}

TEST_F(PrefsStoreFile, ReadsAnswerFromMemoryWhileAnotherProgramLocksTheFile) {
  auto store = OpenQuietly(Path());
  store->SetInt("Season", 40001);
  store->SetString("NamePl", "Zoe");
  ForeignLock lock(Path());
  store->Refresh();  // finds the file busy and keeps what it has
  EXPECT_TRUE(store->HasKey("Season"));
  EXPECT_EQ(store->GetInt("Season"), 40001);
  EXPECT_EQ(store->GetString("NamePl"), "Zoe");
  EXPECT_EQ(store->Entries().size(), 2u);
}

TEST_F(PrefsStoreFile, WritesUnderAnotherProgramsLockWaitInMemoryAndAreSavedLater) {
  struct Case {
    const char* name;
    bool savedByNextWrite;  // else by closing the store
  };
  // Both cases leave the same values waiting behind the lock and differ in when the file is read
  // after the release: with the store still open, or after it has closed.
  for (const Case c : {Case{"next write", true}, Case{"exit", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove(Path());
    auto store = OpenQuietly(Path());
    store->SetInt("Season", 20001);
    ForeignLock lock(Path());
    ::testing::internal::CaptureStderr();
    store->SetInt("Season", 30001);
    {
      PrefsStore::Batch together(*store);
      store->SetInt("CountLvlsPast", 1);
      store->SetInt("LvlOne", 0);
    }
    const std::string warned = ::testing::internal::GetCapturedStderr();
    // Two commits fail here, the single write and the batch, yet one warning is expected for the
    // whole spell of being locked out.
    EXPECT_EQ(Lines(warned), 1u) << warned;
    EXPECT_EQ(store->GetInt("Season"), 30001) << "the game reads what it wrote";
    // Flush() tells the caller that the values are still waiting; they stay queued after it fails.
    EXPECT_FALSE(store->Flush());
    lock.Release();
    // Stage is written only after the release, so finding all four shows that a later commit takes
    // the waiting values along.
    const std::map<std::string, int32_t> saved{{"CountLvlsPast", 1}, {"LvlOne", 0}, {"Season", 30001}, {"Stage", 2}};
    ::testing::internal::CaptureStderr();
    if (c.savedByNextWrite) {
      store->SetInt("Stage", 2);
      EXPECT_EQ(IntsInFile(Path()), saved);
    } else {
      store->SetInt("Stage", 2);  // nothing stops this one; the exit path is tested below
      store.reset();
      EXPECT_EQ(IntsInFile(Path()), saved);
    }
    ::testing::internal::GetCapturedStderr();
  }
}

TEST_F(PrefsStoreFile, WritesStillWaitingAtExitAreSaved) {
  auto store = OpenQuietly(Path());
  {
    ForeignLock lock(Path());
    ::testing::internal::CaptureStderr();
    store->SetInt("Season", 50001);
    ::testing::internal::GetCapturedStderr();
  }
  // The lock went with its block and nothing has been written since, so the close is left to save
  // the waiting value.
  store.reset();
  EXPECT_EQ(IntsInFile(Path()), (std::map<std::string, int32_t>{{"Season", 50001}}));
}

TEST_F(PrefsStoreFile, StoreLockedAtStartIsPlayedFromMemoryAndLeftAlone) {
  OpenQuietly(Path())->SetInt("Season", 30001);
  // Read before the lock is taken, and again only after it is released: closing a descriptor of a
  // file drops the process's POSIX locks on it, and SQLite's usual Unix locking relies on those.
  const std::string before = ReadFile(Path());
  ForeignLock lock(Path());
  eng::PrefsOpenOptions options;
  options.openWaitMs = 50;
  std::ostringstream warn;
  auto store = eng::OpenPrefsStore(Path().string(), warn, options);
  EXPECT_EQ(Lines(warn.str()), 1u) << warn.str();
  EXPECT_NE(warn.str().find("locked by another program"), std::string::npos) << warn.str();
  store->SetInt("Season", 10001);
  // Closed while the lock is still held, so that a save at exit would also have to get past it.
  store.reset();
  lock.Release();
  EXPECT_TRUE(AsideFiles().empty()) << "a locked store is not a corrupt one";
  EXPECT_TRUE(ReadFile(Path()) == before) << "progress played from memory reached the file";
}

TEST_F(PrefsStoreFile, StoreOfTheWrongShapeIsMovedAsideWithItsReason) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;  // part of the one warning
  };
  const Case cases[] = {
      {"no primary key", "CREATE TABLE prefs(key TEXT, type TEXT, value)", "primary key"},
      {"numeric value column", "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value INTEGER)", "value column"},
      {"numeric key column", "CREATE TABLE prefs(key NUMERIC PRIMARY KEY, type TEXT, value)", "key column"},
      {"strict table", "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value BLOB) STRICT", "STRICT"},
      {"keys without case", "CREATE TABLE prefs(key TEXT PRIMARY KEY COLLATE NOCASE, type TEXT, value)", "COLLATE"},
      {"a check", "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value CHECK(length(value) < 40))", "CHECK"},
      {"extra column", "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value, note)", "note"},
      {"a trigger",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value);"
       "CREATE TRIGGER t BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END",
       "TRIGGER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& old : AsideFiles()) fs::remove(old);
    fs::remove(Path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    // The value is a blob because each of these tables takes one unchanged: a numeric column does
    // not convert it, the strict BLOB column accepts it, and its 3 bytes pass the length check.
    // With the trigger the row is silently dropped, and the statement still succeeds.
    const std::string sql =
        std::string(c.sql) + "; INSERT INTO prefs(key, type, value) VALUES('NamePl', 'text', x'5A6F65')";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    const std::string bytes = ReadFile(Path());

    std::ostringstream warn;
    auto store = eng::OpenPrefsStore(Path().string(), warn);
    EXPECT_EQ(Lines(warn.str()), 1u) << warn.str();
    EXPECT_NE(warn.str().find(c.reason), std::string::npos) << warn.str();
    ASSERT_EQ(AsideFiles().size(), 1u);
    EXPECT_TRUE(ReadFile(AsideFiles()[0]) == bytes) << "the moved file differs from the original";
    // The fresh store keeps a name that looks like a number as the text it is.
    store->SetString("NamePl", "007");
    store->SetInt("Season", 20001);
    // The second write must replace the first; without a key on the table the two rows could stand
    // side by side.
    store->SetInt("Season", 30001);
    store.reset();
    auto again = OpenQuietly(Path());
    EXPECT_EQ(again->GetString("NamePl"), "007");
    EXPECT_EQ(again->GetInt("Season"), 30001);
  }
}

TEST_F(PrefsStoreFile, SecondGameOnTheStorePlaysFromMemoryAndSavesNothing) {
  auto first = OpenQuietly(Path());
  first->SetInt("Season", 30001);
  // These are the bytes of the main file alone, while commits of an open store may still be in its
  // log. The read of Season at the end, after both stores have closed, covers that part.
  const std::string before = ReadFile(Path());

  std::ostringstream warn;
  // Both stores live in this one test process, and the claim must keep them apart all the same.
  auto second = eng::OpenPrefsStore(Path().string(), warn);
  EXPECT_TRUE(second->HeldByAnotherProcess());
  EXPECT_FALSE(first->HeldByAnotherProcess());
  EXPECT_EQ(Lines(warn.str()), 1u) << warn.str();
  EXPECT_NE(warn.str().find("another Dropline process"), std::string::npos) << warn.str();
  EXPECT_EQ(second->GetInt("Season"), 30001) << "it starts from the saved progress";
  second->SetInt("Season", 10001);
  // Closed before the comparison, so that a save on exit would show up in the bytes as well.
  second.reset();
  EXPECT_TRUE(ReadFile(Path()) == before) << "the second game wrote into the store";

  first.reset();
  auto next = OpenQuietly(Path());
  EXPECT_FALSE(next->HeldByAnotherProcess()) << "the claim outlived its game";
  EXPECT_EQ(next->GetInt("Season"), 30001);
}

using test_support::ReadOnly;

TEST_F(PrefsStoreFile, ReadOnlyLocationFallsBackToMemoryWithSavedValues) {
  const char* cases[] = {"folder", "file"};
  for (const char* what : cases) {
    SCOPED_TRACE(what);
    fs::remove(Path());
    {
      auto store = OpenQuietly(Path());
      store->SetInt("CountLvlsPast", 3);
      store->SetString("NamePl", "Zoe");
    }
    const std::string before = ReadFile(Path());
    // Declared before the store, so it is undone after the store closes and before the next case
    // removes the file.
    ReadOnly lock(std::string_view(what) == "folder" ? dir_.path() : Path());
    // Permission bits do not bind root, so where the change has no effect there is nothing to
    // test.
    if (!lock.applied()) GTEST_SKIP() << "cannot make " << what << " read-only here";

    std::ostringstream warn;
    auto store = eng::OpenPrefsStore(Path().string(), warn);
    ASSERT_NE(dynamic_cast<eng::MemoryPrefsStore*>(store.get()), nullptr);
    EXPECT_EQ(Lines(warn.str()), 1u) << warn.str();
    EXPECT_NE(warn.str().find("memory only"), std::string::npos) << warn.str();
    // The values were read from the file before the store turned to memory, so the player sees the
    // saved progress even though new progress is lost at exit.
    EXPECT_EQ(store->GetInt("CountLvlsPast"), 3);
    EXPECT_EQ(store->GetString("NamePl"), "Zoe");
    store->SetInt("CountLvlsPast", 1);
    EXPECT_EQ(store->GetInt("CountLvlsPast"), 1);
    EXPECT_TRUE(ReadFile(Path()) == before) << "the read-only store changed";
    EXPECT_TRUE(AsideFiles().empty());
  }
}

// The file's own header says which journal it needs: 1 for the rollback journal, 2 for the log.
int JournalFormat(const fs::path& path) {
  // Bytes 18 and 19 of SQLite's header are the versions needed to write and to read the file. A
  // file shorter than 20 bytes, or one where the two differ, gives -1, which matches neither
  // journal.
  const std::string head = ReadFile(path).substr(0, 20);
  return head.size() == 20 && head[18] == head[19] ? head[18] : -1;
}

TEST_F(PrefsStoreFile, CommitsGoThroughTheLogAndTheClosedFileNeedsNone) {
  const fs::path log = Path().string() + "-wal";
  auto store = OpenQuietly(Path());
  store->SetInt("Season", 30001);
  EXPECT_TRUE(fs::exists(log)) << "the game's commits do not go through the log";
  EXPECT_EQ(IntsInFile(Path()), (std::map<std::string, int32_t>{{"Season", 30001}}));
  // A clean close moves the log's content into the main file, removes both side files and sets the
  // header back to 1, so the store can then be copied or opened as a single file.
  store.reset();
  EXPECT_FALSE(fs::exists(log));
  EXPECT_FALSE(fs::exists(Path().string() + "-shm"));
  EXPECT_EQ(JournalFormat(Path()), 1) << "the closed store still needs its log";
}

// A game killed with its log open leaves its commits in the log only. Whoever opens next reads
// them: a tool that only looks, a game in a folder where it can make no file, and a game that
// plays on.
TEST_F(PrefsStoreFile, AGameKilledWithItsLogOpenLosesNoCommit) {
  const std::map<std::string, int32_t> saved{{"CountLvlsPast", 2}, {"Season", 30001}};
  // Builds the state from nothing for each part, since the open in the part before may have
  // emptied the log. The ASSERTs in here leave only the lambda.
  auto killedGame = [&] {
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::ostringstream sink;
      auto store = eng::OpenPrefsStore(Path().string(), sink);
      for (const auto& [key, value] : saved) store->SetInt(key, value);
      // The child kills itself while the store is still open, so no destructor runs and nothing
      // folds the log into the main file.
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Without a log left behind, the parts below would pass without reading one.
    ASSERT_TRUE(fs::exists(Path().string() + "-wal"));
  };
  {
    SCOPED_TRACE("a tool that looks");
    killedGame();
    EXPECT_EQ(IntsInFile(Path()), saved);
  }
  {
    SCOPED_TRACE("a game in a read-only folder");
    killedGame();
    ReadOnly lock(dir_.path());
    // Where the folder cannot be made read-only just this part is left out; skipping the test
    // would lose the last part too.
    if (lock.applied()) {
      std::ostringstream warn;
      auto store = eng::OpenPrefsStore(Path().string(), warn);
      // The log and its index are there already, so the game may even save into them.
      EXPECT_LE(Lines(warn.str()), 1u) << warn.str();
      std::map<std::string, int32_t> seen;
      for (const auto& e : store->Entries()) seen[e.key] = e.intValue;
      EXPECT_EQ(seen, saved);
    }
  }
  {
    SCOPED_TRACE("a game that plays on");
    killedGame();
    auto store = OpenQuietly(Path());
    EXPECT_EQ(store->GetInt("Season"), 30001);
    EXPECT_EQ(store->GetInt("CountLvlsPast"), 2);
    store.reset();
    EXPECT_TRUE(AsideFiles().empty());
    // Read again after a clean close, to see that the recovered commits reached the file for good.
    EXPECT_EQ(IntsInFile(Path()), saved);
  }
}

TEST_F(PrefsStoreFile, UncreatableFolderFallsBackToEmptyMemory) {
  // A plain file stands where a folder is needed. Unlike a permission, this stops root as well, so
  // the test needs no skip.
  WriteFile(dir_.path() / "plain-file", "x");
  std::ostringstream warn;
  auto store = eng::OpenPrefsStore((dir_.path() / "plain-file" / "prefs.sqlite3").string(), warn);
  ASSERT_NE(dynamic_cast<eng::MemoryPrefsStore*>(store.get()), nullptr);
  EXPECT_EQ(Lines(warn.str()), 1u) << warn.str();
  EXPECT_NE(warn.str().find("memory only"), std::string::npos) << warn.str();
  EXPECT_TRUE(store->Entries().empty());
}

// ---------------------------------------------------------------- where the store lives

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, because the pointer from getenv may no longer be valid once the
    // variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value unsets the variable, while an empty string sets it to empty; the path cases
    // need both.
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that did not exist before is removed again and not left empty.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The first usable source wins. An empty DROPLINE_PREFS or XDG_DATA_HOME counts as not set, and a
// relative XDG_DATA_HOME is passed over, so "relative/xdg" leads to the folder under HOME. A path
// from the command line or DROPLINE_PREFS is used as given, with no folder or file name added.
TEST(PrefsPath, CommandLineThenEnvironmentThenXdgThenHome) {
  struct Case {
    const char* cli;
    const char* droplinePrefs;
    const char* xdgDataHome;
    const char* expected;
  };
  const Case cases[] = {
      {"given.db", "/env/p.db", "/xdg", "given.db"},
      {"", "/env/p.db", "/xdg", "/env/p.db"},
      {"", "", "/xdg", "/xdg/dropline/prefs.sqlite3"},
      {"", nullptr, "/xdg", "/xdg/dropline/prefs.sqlite3"},
      {"", nullptr, "relative/xdg", "/home/ann/.local/share/dropline/prefs.sqlite3"},
      {"", nullptr, "", "/home/ann/.local/share/dropline/prefs.sqlite3"},
      {"", nullptr, nullptr, "/home/ann/.local/share/dropline/prefs.sqlite3"},
  };
  ScopedEnv home("HOME", "/home/ann");
  for (const Case& c : cases) {
    // Both guards end with each pass, so a case never sees the variables of the one before.
    ScopedEnv prefs("DROPLINE_PREFS", c.droplinePrefs);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(eng::ResolvePrefsPath(c.cli, "DROPLINE_PREFS", "dropline"), c.expected);
  }
}

}  // namespace
