// Rival names on their own: the pool walk of stage 1, the stored places of stages 2 and 3, and
// the top-up from the pool.
#include "game/level/rival_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/random.h"
#include "engine/services/prefs_store.h"
#include "game/prefs_keys.h"

namespace dropline {
namespace {

using rival_names::kPool;
// Checks which rival names a stage gets from the pool and from the stored places, using the tests'
// own model of the walk through the pool. NextInWalk gives the expected order, PoolIndex turns a
// name back into its position, and SeedForStart finds a generator seed that begins the walk at a
// chosen position. Stage 1 is compared name by name with that model, while the later stages and
// FillMissing are checked for size, kept names, uniqueness and pool membership. The cases below
// rest on a pool of 20 names, at indexes 0 to 19.
constexpr int kPoolSize = static_cast<int>(kPool.size());

// Compares the text, not the pointers, as the pool holds C strings. A result of -1 marks a name
// from outside the pool, which is how the tests tell a stored name from a filled one.
int PoolIndex(const std::string& name) {
  const auto at = std::find_if(kPool.begin(), kPool.end(), [&](const char* p) { return name == p; });
  return at == kPool.end() ? -1 : static_cast<int>(at - kPool.begin());
}

// The walk's rule: one on, and from the last name back to the sixth from the end.
int NextInWalk(int p) { return p == kPoolSize - 1 ? kPoolSize - 6 : p + 1; }

// A seed whose first Range(0, kPoolSize) is `start`.
uint64_t SeedForStart(int start) {
  // Starting at 1 leaves 0 to mean that no seed was found.
  for (uint64_t seed = 1; seed < 100000; ++seed) {
    eng::Random probe(seed);
    if (probe.Range(0, kPoolSize) == start) return seed;
  }
  return 0;
}

// A set drops repeats, so the sizes agree only when no name occurs twice.
bool Unique(const std::vector<std::string>& names) {
  return std::set<std::string>(names.begin(), names.end()).size() == names.size();
}

// With 60 names from 20 the walk must repeat itself: from start 0 it gives 0 to 19 once, then goes
// round 14 to 19 for the other 40. That is why uniqueness is not asked of stage 1.
TEST(RivalNames, StageOneWalksSixtyPoolNamesFromTheDrawnStart) {
  std::set<int> starts;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    eng::MemoryPrefsStore prefs;
    prefs.SetString(keys::kFirstPlace, "Fay");  // stage 1 ignores the stored places
    eng::Random random(seed);
    // Drawing from a copy reveals the coming start without advancing the generator that ForStage
    // is about to use.
    eng::Random probe = random;
    const int start = probe.Range(0, kPoolSize);
    starts.insert(start);

    const std::vector<std::string> names = rival_names::ForStage(1, prefs, random, std::nullopt);
    ASSERT_EQ(names.size(), 60u);
    EXPECT_EQ(names[0], kPool[static_cast<size_t>(start)]);
    // Each name is checked against the one before it, so one wrong step is reported where it
    // happens. Writing i + 1 on the left keeps the unsigned arithmetic from wrapping if the list
    // were empty.
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      const int p = PoolIndex(names[i]);
      ASSERT_GE(p, 0) << names[i];
      ASSERT_EQ(PoolIndex(names[i + 1]), NextInWalk(p)) << "after " << names[i] << " at " << i;
    }
  }
  EXPECT_EQ(starts.size(), kPool.size()) << "every start can be drawn";
}

// A player who took a pool name never meets it on a rival: the walk passes over it to the next
// pool name and otherwise keeps its order and its length.
TEST(RivalNames, StageOneWalkPassesOverThePlayersName) {
  for (const char* player : {"Ryan", "Scott", "Bill"}) {
    // Going through every start covers the walk that begins on the player's name as well as those
    // that meet it later.
    for (int start = 0; start < kPoolSize; ++start) {
      SCOPED_TRACE(std::string(player) + ", start " + std::to_string(start));
      const uint64_t seed = SeedForStart(start);
      ASSERT_NE(seed, 0u);
      eng::MemoryPrefsStore prefs;
      eng::Random random(seed);
      const std::vector<std::string> names = rival_names::ForStage(1, prefs, random, std::string(player));
      ASSERT_EQ(names.size(), 60u);
      int p = start;
      if (kPool[static_cast<size_t>(p)] == std::string(player)) p = NextInWalk(p);
      EXPECT_EQ(names[0], kPool[static_cast<size_t>(p)]);
      for (size_t i = 0; i + 1 < names.size(); ++i) {
        p = NextInWalk(PoolIndex(names[i]));
        // One extra step is enough, because NextInWalk always leaves the position it is given. If
        // the player's name is at 19, the walk from 18 would reach 19 and goes on to 14 instead.
        if (kPool[static_cast<size_t>(p)] == std::string(player)) p = NextInWalk(p);
        ASSERT_EQ(names[i + 1], kPool[static_cast<size_t>(p)]) << "after " << names[i] << " at " << i;
      }
    }
  }
}

using Stored = std::variant<std::monostate, int32_t, std::string>;

// An empty variant, written {} in the cases, matches neither branch and leaves the key absent. An
// int32_t puts a number where a name is expected.
void Store(eng::PrefsStore& prefs, const char* key, const Stored& v) {
  if (auto* i = std::get_if<int32_t>(&v)) prefs.SetInt(key, *i);
  if (auto* s = std::get_if<std::string>(&v)) prefs.SetString(key, *s);
}

struct PlacesCase {
  const char* what;
  int stage;
  Stored first, second, third;
  std::vector<std::string> kept;  // the stored names that lead the list, in place order
  // The length of the whole list, filled names included, so size minus kept.size() names must come
  // from the pool.
  size_t size;
};

TEST(RivalNames, LaterStagesReadTheStoredPlacesAndFillTheRest) {
  // Stage 2 reads three places and needs at least two names: three usable ones all stay, while
  // "Tia" alone is joined by one pool name. Stage 3 reads two places and needs one. Absent, empty,
  // numeric and malformed UTF-8 entries are passed over, and the usable ones close up in place
  // order.
  const PlacesCase cases[] = {
      {"stage 2, all three", 2, "Fay", "Sam", "Tia", {"Fay", "Sam", "Tia"}, 3},
      {"stage 2, non-ASCII name", 2, "Zo\xC3\xAB", "Sam", {}, {"Zo\xC3\xAB", "Sam"}, 2},
      {"stage 2, first absent", 2, {}, "Sam", "Tia", {"Sam", "Tia"}, 2},
      {"stage 2, first empty", 2, "", "Sam", "Tia", {"Sam", "Tia"}, 2},
      {"stage 2, second a number", 2, "Fay", 7, "Tia", {"Fay", "Tia"}, 2},
      {"stage 2, second invalid UTF-8", 2, "Fay", "\xC3(", "Tia", {"Fay", "Tia"}, 2},
      {"stage 2, only third", 2, {}, {}, "Tia", {"Tia"}, 2},
      {"stage 2, nothing usable", 2, 5, "", "Bob\xFF", {}, 2},
      {"stage 3, first and second", 3, "Fay", "Sam", "Tia", {"Fay", "Sam"}, 2},
      {"stage 3, only third stored", 3, {}, {}, "Tia", {}, 1},
      {"stage 3, first truncated UTF-8", 3, "\xE2\x82", "Sam", {}, {"Sam"}, 1},
      {"stage 3, both numbers", 3, 3, 4, {}, {}, 1},
  };
  for (const PlacesCase& c : cases) {
    // The fill draws its start from the generator, so each case is repeated with several seeds.
    for (uint64_t seed : {1u, 7u, 42u}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      eng::MemoryPrefsStore prefs;
      Store(prefs, keys::kFirstPlace, c.first);
      Store(prefs, keys::kSecondPlace, c.second);
      Store(prefs, keys::kThirdPlace, c.third);
      eng::Random random(seed);
      const std::vector<std::string> names = rival_names::ForStage(c.stage, prefs, random, std::nullopt);
      // Has to stop the test on a mismatch: std::equal below reads as many names as kept holds and
      // does not look for the end of the list.
      ASSERT_EQ(names.size(), c.size);
      EXPECT_TRUE(std::equal(c.kept.begin(), c.kept.end(), names.begin()));
      for (size_t i = c.kept.size(); i < names.size(); ++i) EXPECT_GE(PoolIndex(names[i]), 0) << names[i];
      EXPECT_TRUE(Unique(names));
      if (c.stage == 3) {
        EXPECT_EQ(std::count(names.begin(), names.end(), "Tia"), 0) << "stage 3 does not read the third place";
      }
    }
  }
}

struct FillCase {
  const char* what;
  std::vector<std::string> names;
  std::optional<std::string> player;
  // The total length wanted, counting the names already there, not the number to add.
  size_t needed;
  int start;  // where the fill's walk starts in the pool
  size_t size;
};

TEST(RivalNames, FillMissingAddsOnlyNewPoolNames) {
  // The cyclic tail is the hard part. Ten names from start 15 give 15 to 19 and then 14, after
  // which the walk only repeats, so the other four must come from the rest of the pool. When the
  // pool runs out the list stays short: 25 wanted, with "Bill" barred, gives 20 - 1 = 19.
  const FillCase cases[] = {
      {"already enough", {"Fay", "Sam"}, std::nullopt, 2, 0, 2},
      {"empty to two", {}, std::nullopt, 2, 5, 2},
      {"walk starts on a kept name", {"Anton"}, std::nullopt, 3, 3, 3},
      {"walk starts on the player", {}, "Cameron", 2, 2, 2},
      {"walk from the last name", {"Ryan"}, "Shepard", 3, 19, 3},
      // From the sixth from the end on, the walk sees only the last six names.
      {"more than the last six", {}, std::nullopt, 10, 15, 10},
      {"last six taken or the player's", {"Shepard", "Romero", "Hopkins", "Kaufman", "Scott"}, "Ryan", 7, 16, 7},
      {"more than the pool holds", {}, "Bill", 25, 0, 19},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t seed = SeedForStart(c.start);
    ASSERT_NE(seed, 0u);
    eng::Random random(seed);
    // FillMissing extends the list in place, so it works on a copy and c.names stays available for
    // comparison.
    std::vector<std::string> names = c.names;
    rival_names::FillMissing(names, c.needed, random, c.player);
    ASSERT_EQ(names.size(), c.size);
    EXPECT_TRUE(std::equal(c.names.begin(), c.names.end(), names.begin())) << "kept names stay first";
    EXPECT_TRUE(Unique(names));
    for (size_t i = c.names.size(); i < names.size(); ++i) {
      EXPECT_GE(PoolIndex(names[i]), 0) << names[i];
      if (c.player) {
        EXPECT_NE(names[i], *c.player);
      }
    }
  }
}

TEST(RivalNames, LaterStageFillSkipsThePlayersName) {
  // The first name, the sixth from the end and the last. The player takes the name at the start
  // itself, so the single fill must move on: from 0 to 1, from 14 to 15, and from 19 back to 14.
  for (int start : {0, 14, 19}) {
    SCOPED_TRACE(start);
    eng::MemoryPrefsStore prefs;
    prefs.SetString(keys::kFirstPlace, "Fay");
    eng::Random random(SeedForStart(start));
    const std::string player = kPool[static_cast<size_t>(start)];
    const std::vector<std::string> names = rival_names::ForStage(2, prefs, random, player);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Fay");
    EXPECT_NE(names[1], player);
    EXPECT_GE(PoolIndex(names[1]), 0);
  }
}

}  // namespace
}  // namespace dropline
