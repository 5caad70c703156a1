// The season and stage rules on their own: stored codes, progress after a win, refused level
// names, the course texture sequence and the weighted pick.
#include "game/level/season_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/level_name_hash.h"

namespace dropline {
namespace {

namespace rules = season_rules;

// Checks the season rules as plain functions of their arguments, with no game, scene or stored
// preferences. Most tests run a table of cases, and names are hashed here with LevelNameHash
// because the rules keep and compare levels as hashes, with 0 for no level. Progress ties the
// rules together: AfterWin turns a won stage into the next season code, recent levels and stage,
// and LevelRefused and AnyLevelAccepted judge new levels against those recent ones. The texture
// sequence and the weighted pick are independent of it.
int32_t Hash(std::string_view name) { return LevelNameHash(name); }

// A code is the season number times 10000 plus 1, so season 3 is 30001. Six codes are valid
// although kSeasonCount is 5: the sixth, 60001, is the rolled-over one.
TEST(SeasonRules, CodesOfTheSixSeasonsAreTheOnlyValidCodes) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(rules::CodeOfSeason(n), n * 10000 + 1);
    EXPECT_TRUE(rules::IsSeasonCode(rules::CodeOfSeason(n)));
    EXPECT_EQ(rules::EpisodeOf(rules::CodeOfSeason(n)), n);
  }
  EXPECT_EQ(rules::CodeOfSeason(1), rules::kFirstSeasonCode);
  // The code after the last season is the one the next race rolls over from.
  EXPECT_EQ(rules::CodeOfSeason(rules::kSeasonCount + 1), rules::kRolledOverCode);

  // Several of these fit the formula but not the range: 1 would be season 0, 70001 season 7,
  // 100001 season 10 and -9999 season -1. Others are one off a valid code or a valid code negated,
  // and the two limits of int cover the extremes.
  for (int32_t v : {0, 1, 10000, 10002, 19999, 20000, 70001, 100001, -1, -10001, -9999, -60001, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(rules::IsSeasonCode(v)) << v;
  }
}

struct WinCase {
  const char* what;
  rules::Progress won;
  rules::Progress next;
};

// The level drawn during the win becomes the last recent one, except after stage 3, where it is
// dropped and both entries return to 0. From {a, b}, stage 1 leaves {drawn, a} and stage 2 leaves
// {drawn, b}.
TEST(SeasonRules, AfterWinAdvancesTheStoredProgress) {
  const int32_t a = Hash("Alpha"), b = Hash("Bravo"), drawn = Hash("Charlie");
  const WinCase cases[] = {
      // Stage 1: the recent levels shift, the drawn one becomes the last.
      {"stage 1", {30001, {a, b}, 1}, {30001, {drawn, a}, 2}},
      {"stage 1 of a fresh episode", {30001, {0, 0}, 1}, {30001, {drawn, 0}, 2}},
      // Stage 2: only the last level is replaced.
      {"stage 2", {30001, {a, b}, 2}, {30001, {drawn, b}, 3}},
      // Stage 3 ends the episode: the next season, nothing recent.
      {"stage 3", {30001, {a, b}, 3}, {40001, {0, 0}, 1}},
      {"stage 3 of the first season", {10001, {a, b}, 3}, {20001, {0, 0}, 1}},
      {"stage 3 of the last season", {50001, {a, b}, 3}, {rules::kRolledOverCode, {0, 0}, 1}},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.what);
    const rules::Progress next = rules::AfterWin(c.won, drawn);
    EXPECT_EQ(next.seasonCode, c.next.seasonCode);
    EXPECT_EQ(next.recent.last, c.next.recent.last);
    EXPECT_EQ(next.recent.before, c.next.recent.before);
    EXPECT_EQ(next.stage, c.next.stage);
    // Holds for the rolled-over code too, so what a win stores is accepted when its season code is
    // checked later.
    EXPECT_TRUE(rules::IsSeasonCode(next.seasonCode));
  }
}

TEST(SeasonRules, WinningEveryStageWalksThroughAllSeasonsToTheRollOver) {
  // A default Progress has to be the first season at stage 1, as the first two ASSERTs of the loop
  // demand. From there 5 seasons of 3 stages make 15 wins.
  rules::Progress p;
  const std::string names[] = {"One", "Two", "Three"};
  for (int season = 1; season <= rules::kSeasonCount; ++season) {
    for (int stage = 1; stage <= rules::kStageCount; ++stage) {
      ASSERT_EQ(p.seasonCode, rules::CodeOfSeason(season));
      ASSERT_EQ(p.stage, stage);
      p = rules::AfterWin(p, Hash(names[stage - 1]));
    }
  }
  EXPECT_EQ(p.seasonCode, rules::kRolledOverCode);
  EXPECT_EQ(p.stage, 1);
}

struct RefusalCase {
  int stage;
  bool lastRefused, beforeRefused;
};

TEST(SeasonRules, EachStageRefusesItsRecentLevels) {
  // The two hashes must differ, or stage 1 could not refuse the last level and still accept the
  // one before it.
  const rules::RecentLevels recent{Hash("Alpha"), Hash("Bravo")};
  const RefusalCase cases[] = {{1, true, false}, {2, true, true}, {3, false, false}};
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.stage);
    EXPECT_EQ(rules::LevelRefused(c.stage, recent, recent.last), c.lastRefused);
    EXPECT_EQ(rules::LevelRefused(c.stage, recent, recent.before), c.beforeRefused);
    EXPECT_FALSE(rules::LevelRefused(c.stage, recent, Hash("Charlie")));
  }
}

struct AcceptCase {
  const char* what;
  int stage;
  rules::RecentLevels recent;
  std::vector<std::string> names;
  // Independent of names.size(): it may stop short of the list or reach past its end.
  size_t count;
  bool accepted;
};

// Tells whether a draw can succeed at all, so that a caller need not wait on names that are all
// refused. Only names inside both the list and count matter: with "A" refused, {"A", "B"} and
// count 1 has nothing to offer. With count 0 the answer depends on whether the hash of the empty
// name is among the refused ones.
TEST(SeasonRules, AnyLevelAcceptedLooksAtTheFirstCountNames) {
  const int32_t a = Hash("A"), b = Hash("B");
  const AcceptCase cases[] = {
      {"one of three refused", 1, {a, 0}, {"A", "B", "C"}, 3, true},
      {"the only name refused", 1, {a, 0}, {"A"}, 1, false},
      {"a repeated refused name", 1, {a, 0}, {"A", "A", "A"}, 3, false},
      {"stage 1 accepts the level before", 1, {a, b}, {"A", "B"}, 2, true},
      {"stage 2 refuses both", 2, {a, b}, {"A", "B"}, 2, false},
      {"stage 3 refuses nothing", 3, {a, b}, {"A", "B"}, 2, true},
      {"an accepted name beyond count", 1, {a, 0}, {"A", "B"}, 1, false},
      {"count past the end of the list", 1, {a, 0}, {"A"}, 3, false},
      // With no names the draw is the empty name.
      {"count 0, empty name passes", 1, {a, 0}, {}, 0, true},
      {"count 0, empty name refused", 1, {Hash(""), 0}, {}, 0, false},
      {"count 0, empty name refused at stage 2", 2, {a, Hash("")}, {}, 0, false},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rules::AnyLevelAccepted(c.stage, c.recent, c.names, c.count), c.accepted);
  }
}

// Zero passes even with no lists, since it stands for no recent level. Any other value needs a
// listed name with that hash, in whichever season's list.
TEST(SeasonRules, OnlyZeroAndListedNamesAreLevelHashes) {
  std::array<std::vector<std::string>, rules::kSeasonCount> names;
  names[0] = {"S1-Alpha", "S1-Bravo"};
  names[4] = {"S5-Zulu"};
  EXPECT_TRUE(rules::IsLevelHash(0, names));
  EXPECT_TRUE(rules::IsLevelHash(Hash("S1-Bravo"), names));
  EXPECT_TRUE(rules::IsLevelHash(Hash("S5-Zulu"), names)) << "the last season's list counts too";
  EXPECT_FALSE(rules::IsLevelHash(Hash("Elsewhere"), names));
  EXPECT_FALSE(rules::IsLevelHash(Hash(""), names)) << "the empty name is not listed";
  EXPECT_FALSE(rules::IsLevelHash(1, names));
  EXPECT_TRUE(rules::IsLevelHash(0, {}));
  EXPECT_FALSE(rules::IsLevelHash(Hash("S1-Alpha"), {}));
}

// Indexes 0 and 1 occur only on the way up: starting from 0 the sequence is 0, 1, 2, 3, 4, 5, then
// 2 again.
TEST(SeasonRules, TextureSequenceRunsUpAndWrapsToTheThird) {
  const int next[rules::kTextureCount] = {1, 2, 3, 4, 5, 2};
  for (int t = 0; t < rules::kTextureCount; ++t) EXPECT_EQ(rules::NextTexture(t), next[t]) << t;
}

struct PickCase {
  std::vector<float> weights;
  // The random fraction from 0 to 1, with 1 itself included.
  float u;
  int picked;
};

// The fraction is scaled by the sum of the weights, and the first entry whose running total
// exceeds the result is picked. For {1, 1, 2} and u 0.5 the value is 2: not below 1, not below 2,
// but below 4, hence index 2. If no total exceeds it the last index is returned, and an empty list
// gives -1. The fractions 0.25 and 0.5 are exact in binary, so the boundary cases hit the totals
// exactly.
TEST(SeasonRules, ChooseWeightedWalksTheRunningWeight) {
  const PickCase cases[] = {
      {{}, 0.5f, -1},        {{5}, 0.0f, 0},       {{5}, 1.0f, 0},
      {{1, 1, 2}, 0.0f, 0},  {{1, 1, 2}, 0.2f, 0},  // 0.8 of 4
      {{1, 1, 2}, 0.25f, 1},                        // exactly 1: not below the first weight
      {{1, 1, 2}, 0.5f, 2},                         // exactly 2
      {{1, 1, 2}, 0.99f, 2}, {{1, 1, 2}, 1.0f, 2},  // the whole sum: past every weight, the last
      {{0, 3}, 0.0f, 1},                            // a zero weight is never below the value
      {{3, 0}, 0.5f, 0},     {{0, 0, 0}, 0.5f, 2},  // nothing to weigh: the last
  };
  for (const PickCase& c : cases) {
    EXPECT_EQ(rules::ChooseWeighted(c.weights, c.u), c.picked) << c.weights.size() << " weights, u " << c.u;
  }
}

}  // namespace
}  // namespace dropline
