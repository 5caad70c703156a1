// Stores holding values the game never writes, one key at a time and all at once, at each
// stage of a season: the game still loads the race, plays it to its decision and writes only
// values of its own (a key it leaves alone may keep the foreign value). Store files that
// cannot be used as they are start the game too.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/read_only.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "app/sim/sim.h"
#include "child_process.h"
#include "store_rules.h"

namespace {

namespace fs = std::filesystem;
namespace k = dropline::keys;
using e2e::Entry;
using e2e::Type;
using nlohmann::json;

constexpr const char* kPlayer = "Tester";  // the name the bot types in the first menu

const e2e::StoreRules& Rules() {
  static const e2e::StoreRules rules = e2e::StoreRules::FromContent();
  return rules;
}

Entry Int(const char* key, int32_t v) { return Entry{key, Type::Int, v, {}}; }
Entry Text(const char* key, std::string v) { return Entry{key, Type::Text, 0, std::move(v)}; }

int32_t LevelHash(int season, int name) {
  const std::string& level = Rules().levelNames[static_cast<size_t>(season - 1)].at(static_cast<size_t>(name));
  return dropline::LevelNameHash(std::string_view{level});
}

// A store the game itself leaves before a race at this stage of a season.
std::vector<Entry> BaseStore(int stage) {
  std::vector<Entry> base = {Int(k::kShowFirstMenu, 0), Text(k::kPlayerName, kPlayer)};
  auto add = [&](std::initializer_list<Entry> more) { base.insert(base.end(), more); };
  if (stage == 1) {
    // Season 2 just begun; the rivals' keys still hold the last race of season 1.
    add({Int(k::kSeason, 20001), Int(k::kStage, 1), Int(k::kLastLevel, 0), Int(k::kLevelBefore, 0),
         Text(k::kRivalName[0], "Jade"), Text(k::kRivalName[1], "Avery"), Text(k::kRivalName[2], "Kendal"),
         Int(k::kRivalFlag[0], 1), Int(k::kRivalFlag[1], 2), Int(k::kRivalFlag[2], 3)});
  } else if (stage == 2) {
    add({Int(k::kSeason, 30001), Int(k::kStage, 2), Int(k::kLastLevel, LevelHash(3, 0)), Int(k::kLevelBefore, 0),
         Text(k::kFirstPlace, "Bill"), Text(k::kSecondPlace, "Rafael"), Text(k::kThirdPlace, "Cameron"),
         Int(k::kCourseTexture, 3), Text(k::kRivalName[0], "Rafael"), Text(k::kRivalName[1], "Bill"),
         Text(k::kRivalName[2], "Cameron"), Int(k::kRivalFlag[0], 10), Int(k::kRivalFlag[1], 20),
         Int(k::kRivalFlag[2], 30)});
  } else {
    add({Int(k::kSeason, 50001), Int(k::kStage, 3), Int(k::kLastLevel, LevelHash(5, 1)),
         Int(k::kLevelBefore, LevelHash(5, 0)), Text(k::kFirstPlace, "Rafael"), Text(k::kSecondPlace, "Bill"),
         Text(k::kThirdPlace, "Cameron"), Int(k::kCourseTexture, 5), Text(k::kRivalName[0], "Rafael"),
         Text(k::kRivalName[1], "Bill"), Text(k::kRivalName[2], "Cameron"), Int(k::kRivalFlag[0], 10),
         Int(k::kRivalFlag[1], 20), Int(k::kRivalFlag[2], 30)});
  }
  return base;
}

std::string TextUnder(const std::vector<Entry>& store, const char* key, const char* fallback) {
  for (const Entry& e : store)
    if (e.key == key && e.type == Type::Text) return e.text;
  return fallback;
}

// Values the game never writes, per key: out of range either side, zero where it is not a
// value, the extremes, and the other type; for names also empty, 100 kB, not UTF-8, the
// player's own name, and the name another key holds (two runners would share it).
std::map<std::string, std::vector<Entry>> ForeignValues(const std::vector<Entry>& base) {
  const std::string longText(100 * 1024, 'W');
  const std::string notUtf8 = "Bad\xff\xfe\xc3(";
  std::map<std::string, std::vector<Entry>> table;
  auto ints = [&](const char* key, std::initializer_list<int32_t> values, const char* text) {
    std::vector<Entry>& row = table[key];
    for (int32_t v : values) row.push_back(Int(key, v));
    row.push_back(Text(key, text));  // reads like a value the key may hold
  };
  ints(k::kSeason, {-10001, 0, 15001, 70001, INT_MIN, INT_MAX}, "20001");
  ints(k::kLastLevel, {-1, 12345, INT_MIN, INT_MAX}, "20001");
  ints(k::kLevelBefore, {-1, 12345, INT_MIN, INT_MAX}, "20001");
  ints(k::kStage, {-1, 0, 4, INT_MIN, INT_MAX}, "2");
  ints(k::kShowFirstMenu, {-1, 2, INT_MIN, INT_MAX}, "0");
  ints(k::kCourseTexture, {-1, 6, INT_MIN, INT_MAX}, "3");
  for (const char* key : {k::kRivalFlag[0], k::kRivalFlag[1], k::kRivalFlag[2]})
    ints(key, {-1, 249, INT_MIN, INT_MAX}, "5");

  struct NameKey {
    const char* key;
    const char* twin;
  };
  for (const NameKey n : {NameKey{k::kFirstPlace, k::kSecondPlace},
                          {k::kSecondPlace, k::kFirstPlace},
                          {k::kThirdPlace, k::kFirstPlace},
                          {k::kPlayerName, k::kFirstPlace},
                          {k::kRivalName[0], k::kRivalName[1]},
                          {k::kRivalName[1], k::kRivalName[2]},
                          {k::kRivalName[2], k::kRivalName[0]}}) {
    std::vector<Entry>& row = table[n.key];
    row = {Text(n.key, ""), Text(n.key, longText), Text(n.key, notUtf8), Int(n.key, 7),
           Text(n.key, TextUnder(base, n.twin, "Bill"))};
    if (std::string_view(n.key) != k::kPlayerName) row.push_back(Text(n.key, kPlayer));
  }
  return table;
}

struct Case {
  std::string label;
  std::vector<Entry> set;
};

// One case per foreign value of key; with no key, every key at once, in as many variants as
// the longest row has values.
std::vector<Case> Cases(const std::vector<Entry>& base, const char* key) {
  const auto table = ForeignValues(base);
  std::vector<Case> cases;
  if (key) {
    for (const Entry& e : table.at(key)) cases.push_back({e2e::Describe(e), {e}});
    return cases;
  }
  size_t widest = 0;
  for (const auto& [name, row] : table) widest = std::max(widest, row.size());
  for (size_t v = 0; v < widest; ++v) {
    Case all{"every key at once, variant " + std::to_string(v), {}};
    size_t shift = 0;  // keys of one type get different values, so a copy between them shows
    for (const auto& [name, row] : table) all.set.push_back(row[(v + shift++) % row.size()]);
    cases.push_back(all);
  }
  return cases;
}

std::vector<Entry> Prepare(const fs::path& path, const std::vector<Entry>& base, const std::vector<Entry>& set) {
  std::ostringstream warn;
  auto store = eng::OpenPrefsStore(path.string(), warn);
  EXPECT_EQ(warn.str(), "");
  for (const auto* list : {&base, &set})
    for (const Entry& e : *list) {
      if (e.type == Type::Int) store->SetInt(e.key, e.intValue);
      else store->SetString(e.key, e.text);
    }
  return store->Entries();
}

bool Holds(const std::vector<Entry>& store, const Entry& e) {
  return std::any_of(store.begin(), store.end(), [&](const Entry& s) {
    return s.key == e.key && s.type == e.type && s.intValue == e.intValue && s.text == e.text;
  });
}

bool IsSeasonCode(int code) { return code % 10000 == 1 && code >= 10001 && code <= 60001; }

// A race record: decided, from a stage the game plays, with the rivals of that stage, and every
// key that differs from the prepared store holding a value the game writes.
void CheckRecord(const json& r, const std::vector<Entry>& prepared) {
  SCOPED_TRACE("race " + std::to_string(r.value("race", 0)));
  const std::string outcome = r.value("outcome", "");
  EXPECT_TRUE(outcome == "won" || outcome == "knocked_out") << outcome;
  const int stage = r.value("stage", 0);
  EXPECT_TRUE(stage >= 1 && stage <= 3) << stage;
  EXPECT_TRUE(IsSeasonCode(r.value("season", 0))) << r.value("season", 0);
  EXPECT_EQ(r["rivals"].size(), static_cast<size_t>(4 - stage));
  const auto entries = e2e::FromSnapshot(r["prefs"]);
  for (const Entry& e : entries) {
    if (!Holds(prepared, e)) {
      EXPECT_EQ(Rules().Problem(e, e2e::PlayerName(entries)), "");
    }
  }
}

struct Target {
  int stage;
  const char* key;  // nullptr: every key at once
};

void PrintTo(const Target& t, std::ostream* os) { *os << "stage " << t.stage << ", " << (t.key ? t.key : "every key"); }

class BadStoredValue : public ::testing::TestWithParam<Target> {};

TEST_P(BadStoredValue, RaceIsPlayedToItsDecisionAndOnlyValidValuesAreWritten) {
  const auto [stage, key] = GetParam();
  const std::vector<Entry> base = BaseStore(stage);
  uint64_t seed = 1000 * static_cast<uint64_t>(stage);
  for (const Case& c : Cases(base, key)) {
    SCOPED_TRACE("stage " + std::to_string(stage) + ", " + c.label);
    e2e::TempDir dir("bad-store");
    dropline::SimOptions o;
    o.prefsPath = (dir.path() / "prefs.sqlite3").string();
    const std::vector<Entry> prepared = Prepare(o.prefsPath, base, c.set);
    o.races = 2;  // the second race starts from what the first one wrote
    o.seed = ++seed;
    o.player = dropline::BotKind::Hold;
    o.name = kPlayer;
    std::ostringstream err;
    int races = 0;
    const int rc = dropline::RunSimRecords(
        o,
        [&](const json& r) {
          ++races;
          CheckRecord(r, prepared);
          return true;
        },
        err);
    EXPECT_EQ(rc, 0) << err.str();
    EXPECT_EQ(races, o.races);
    EXPECT_EQ(err.str(), "");
  }
}

std::vector<Target> Targets() {
  std::vector<Target> targets;
  for (int stage : {1, 2, 3}) {
    for (const k::KeyInfo& info : k::kCatalogue) targets.push_back({stage, info.name});
    targets.push_back({stage, nullptr});
  }
  return targets;
}

INSTANTIATE_TEST_SUITE_P(Keys, BadStoredValue, ::testing::ValuesIn(Targets()), [](const auto& info) {
  return "Stage" + std::to_string(info.param.stage) + "_" + (info.param.key ? info.param.key : "EveryKey");
});

// ---------------------------------------------------------------- the command line's output

TEST(BadStoredText, SimPrintsEveryRaceAsOneJsonLine) {
  struct Row {
    int stage;
    Entry set;
  };
  const Row rows[] = {
      {1, Text(k::kPlayerName, "Bad\xff\xfe")},
      {2, Text(k::kFirstPlace, "Bad\xc3(")},
      {2, Text(k::kPlayerName, std::string(100 * 1024, 'W'))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(e2e::Describe(row.set));
    e2e::TempDir dir("bad-text");
    const fs::path store = dir.path() / "prefs.sqlite3";
    Prepare(store, BaseStore(row.stage), {row.set});
    const auto out = dir.path() / "stdout", err = dir.path() / "stderr";
    const e2e::Exit exit = e2e::WaitFor(e2e::StartGame(
        {"sim", "--prefs", store.string(), "--races", "2", "--player", "hold", "--name", kPlayer}, out, err));
    EXPECT_TRUE(exit.Clean()) << exit.Describe();
    EXPECT_EQ(e2e::ReadFile(err).substr(0, 2000), "");
    const auto lines = e2e::CompleteLines(e2e::ReadFile(out));
    EXPECT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
      const json r = json::parse(line, nullptr, false);
      ASSERT_FALSE(r.is_discarded()) << line.substr(0, 300);
      EXPECT_NE(r.value("outcome", ""), "undecided");
    }
  }
}

// ---------------------------------------------------------------- store files

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(f.path());
  return out;
}

size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

struct Played {
  int rc = -1;
  std::string err;
  std::vector<json> records;
};

Played Play(const fs::path& store, int races = 2) {
  dropline::SimOptions o;
  o.prefsPath = store.string();
  o.races = races;
  o.player = dropline::BotKind::Hold;
  o.name = kPlayer;
  Played p;
  std::ostringstream err;
  p.rc = dropline::RunSimRecords(
      o,
      [&](const json& r) {
        p.records.push_back(r);
        return true;
      },
      err);
  p.err = err.str();
  return p;
}

// A store with a name long enough to span several pages, so a cut can land inside the data.
std::string StoreBytes(const fs::path& scratch) {
  const fs::path path = scratch / "whole.sqlite3";
  std::vector<Entry> base = BaseStore(2);
  Prepare(path, base, {Text(k::kThirdPlace, std::string(20000, 'C'))});
  return e2e::ReadFile(path);
}

TEST(BadStoreFile, UnreadableFileIsMovedAsideAndAFreshStorePlays) {
  e2e::TempDir scratch("bad-file");
  const std::string whole = StoreBytes(scratch.path());
  ASSERT_GT(whole.size(), 3 * 4096u);
  std::mt19937 rng(42);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  struct Row {
    const char* label;
    std::string bytes;
    bool movedAside;
  };
  const Row rows[] = {
      {"random bytes", noise, true},
      {"cut inside the header", whole.substr(0, 100), true},
      {"cut inside the data", whole.substr(0, 2 * 4096 + 1000), true},
      {"empty file", "", false},  // SQLite reads an empty file as an empty database
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    e2e::TempDir dir("bad-file");
    const fs::path store = dir.path() / "prefs.sqlite3";
    std::ofstream(store, std::ios::binary) << row.bytes;
    const Played p = Play(store);
    EXPECT_EQ(p.rc, 0) << p.err;
    EXPECT_EQ(AsideFiles(dir.path()).size(), row.movedAside ? 1u : 0u);
    EXPECT_EQ(Lines(p.err), row.movedAside ? 1u : 0u) << p.err;
    ASSERT_EQ(p.records.size(), 2u);
    for (const json& r : p.records) CheckRecord(r, {});
    EXPECT_EQ(p.records[0].value("stage", 0), 1);  // a fresh store starts the first season
  }
}

TEST(BadStoreFile, StoreUnderAPlainFileKeepsProgressInMemoryAndSaysSoOnce) {
  e2e::TempDir dir("bad-file");
  std::ofstream(dir.path() / "plain") << "x";
  const Played p = Play(dir.path() / "plain" / "prefs.sqlite3");
  EXPECT_EQ(p.rc, 0) << p.err;
  EXPECT_EQ(Lines(p.err), 1u) << p.err;
  EXPECT_NE(p.err.find("memory only"), std::string::npos) << p.err;
  ASSERT_EQ(p.records.size(), 2u);
  for (const json& r : p.records) CheckRecord(r, {});
  // The name typed in the first race is still there for the second.
  EXPECT_EQ(p.records[1]["prefs"].value(k::kPlayerName, ""), kPlayer);
  const json& first = p.records[0]["prefs"];
  EXPECT_EQ(p.records[1].value("stage", 0), first.contains(k::kStage) ? first[k::kStage].get<int>() : 1);
  EXPECT_FALSE(fs::exists(dir.path() / "plain" / "prefs.sqlite3"));
}

// Root ignores permission bits, so the file system's immutable flag makes the file read-only.
using test_support::ReadOnly;

TEST(BadStoreFile, ReadOnlyStorePlaysFromItsSavedProgressInMemory) {
  e2e::TempDir dir("bad-file");
  const fs::path store = dir.path() / "prefs.sqlite3";
  Prepare(store, BaseStore(2), {});
  const std::string before = e2e::ReadFile(store);
  ReadOnly lock(store);
  if (!lock.applied()) GTEST_SKIP() << "cannot make the store read-only here";
  const Played p = Play(store);
  EXPECT_EQ(p.rc, 0) << p.err;
  EXPECT_EQ(Lines(p.err), 1u) << p.err;
  EXPECT_NE(p.err.find("memory only"), std::string::npos) << p.err;
  ASSERT_EQ(p.records.size(), 2u);
  for (const json& r : p.records) CheckRecord(r, BaseStore(2));
  EXPECT_EQ(p.records[0].value("season", 0), 30001);
  EXPECT_EQ(p.records[0].value("stage", 0), 2);
  EXPECT_TRUE(e2e::ReadFile(store) == before) << "the read-only store changed";
  EXPECT_TRUE(AsideFiles(dir.path()).empty());
}

}  // namespace
