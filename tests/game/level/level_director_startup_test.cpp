// The director at creation: stored progress, captions, markers, rival names, the first menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "game/level/level_director.h"
#include "game/level/level_scene.h"
#include "game/prefs_keys.h"
#include "game/race_state_seam.h"

namespace dropline::level_test {
namespace {

// These tests write progress into the preference store, or leave it empty, then call Load and read
// back what the director made of it. Captions, markers, rival names and the first menu are settled
// by Load itself, so they are read without running a frame. Runners, the course texture and the
// progress slider are read after at least one. Store and random seed have to be set before Load,
// because the names are picked there. Values of the wrong range or type have to fall back to a
// playable default.
struct StartCase {
  const char* what;
  // An empty optional leaves the key unwritten. Season n is stored as n * 10000 + 1, so 30001
  // gives "Episode 3" with 3 and 4 as the end labels.
  std::optional<int> season, stage;
  const char* episodeCaption;
  const char* stageCaption;
  const char* episodeStart;
  const char* episodeEnd;
  // A mark is on for a stage already passed: stage 3 lights the first two, and no row lights the
  // third.
  bool stage1, stage2, stage3;
};

TEST(LevelDirectorStartUp, CaptionsAndMarkersFollowTheStoredProgress) {
  const StartCase cases[] = {
      {"empty store", {}, {}, "Episode 1", "Stage 1", "1", "2", false, false, false},
      {"season 3 stage 2", 30001, 2, "Episode 3", "Stage 2", "3", "4", true, false, false},
      {"season 2 stage 3", 20001, 3, "Episode 2", "Stage 3", "2", "3", true, true, false},
      {"season 5 completed", 60001, 1, "Episode 6", "Stage 1", "6", "7", false, false, false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene level;
    if (c.season) level.prefs.SetInt(keys::kSeason, *c.season);
    if (c.stage) level.prefs.SetInt(keys::kStage, *c.stage);
    // Start every marker opposite to what the stage asks, so each one is seen to change.
    level.configure = [&](LevelDirector& d, eng::Scene&) {
      d.panel.stageMarks[0]->SetActive(!c.stage1);
      d.panel.stageMarks[1]->SetActive(!c.stage2);
      d.panel.stageMarks[2]->SetActive(!c.stage3);
    };
    level.Load();
    LevelDirector& d = *level.director;
    EXPECT_EQ(d.panel.episodeLabel->text, c.episodeCaption);
    EXPECT_EQ(d.panel.stageLabel->text, c.stageCaption);
    EXPECT_EQ(d.panel.episodeStart->text, c.episodeStart);
    EXPECT_EQ(d.panel.episodeEnd->text, c.episodeEnd);
    EXPECT_EQ(d.panel.stageMarks[0]->ActiveSelf(), c.stage1);
    EXPECT_EQ(d.panel.stageMarks[1]->ActiveSelf(), c.stage2);
    EXPECT_EQ(d.panel.stageMarks[2]->ActiveSelf(), c.stage3);
    EXPECT_EQ(d.panel.episodeEndBadge->color, Bytes(220, 240, 250, 255));
    EXPECT_EQ(d.Stage(), c.stage.value_or(1));
  }
}

TEST(LevelDirectorStartUp, CreationResetsTheQualifyingCount) {
  LevelScene level;
  Seam(level.race()).qualifyingCount = 3;  // left over from the previous race
  level.Load();
  // Read before any frame runs: the stage 1 spawn sets the count to 3, the same value as the
  // leftover, which would hide a missing reset.
  EXPECT_EQ(level.race().QualifyingCount(), 0);
}

struct MenuCase {
  const char* what;
  std::variant<std::monostate, int, std::string> stored;
  bool sceneShowsMenu;
  bool menuShown;
  bool backgroundDrawn;
};

// 1 shows the menu and draws a background, 0 hides it, and another number such as 7 leaves both as
// the scene set them. Text under this key counts as absent and so acts like 1.
TEST(LevelDirectorStartUp, FirstMenuFollowsTheStoredSwitch) {
  const MenuCase cases[] = {
      {"absent", {}, true, true, true},
      {"1", 1, true, true, true},
      {"0", 0, true, false, false},
      {"7 keeps the scene's shown menu", 7, true, true, false},
      {"7 keeps the scene's hidden menu", 7, false, false, false},
      {"text reads as the default 1", std::string("off"), true, true, true},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene level;
    if (auto* v = std::get_if<int>(&c.stored)) level.prefs.SetInt(keys::kShowFirstMenu, *v);
    if (auto* v = std::get_if<std::string>(&c.stored)) level.prefs.SetString(keys::kShowFirstMenu, *v);
    level.configure = [&](LevelDirector& d, eng::Scene&) { d.firstMenu->SetActive(c.sceneShowsMenu); };
    level.Load();
    LevelDirector& d = *level.director;
    EXPECT_EQ(d.firstMenu->ActiveSelf(), c.menuShown);
    if (c.backgroundDrawn) {
      ASSERT_NE(d.Background(), nullptr);
      EXPECT_TRUE(std::any_of(level.sprites.begin(), level.sprites.end(),
                              [&](const eng::Sprite& s) { return &s == d.Background(); }));
      EXPECT_EQ(d.firstMenuBackground->sprite, d.Background());
    } else {
      EXPECT_EQ(d.Background(), nullptr);
      EXPECT_EQ(d.firstMenuBackground->sprite, &level.sceneSprite);
    }
  }
}

TEST(LevelDirectorStartUp, BackgroundDrawCoversAllSixSprites) {
  std::vector<const eng::Sprite*> seen;
  // Stops once six different sprites have turned up. The limit of 200 seeds makes the test fail,
  // not hang, if one never comes up.
  for (uint64_t seed = 1; seed <= 200 && seen.size() < 6; ++seed) {
    LevelScene level;
    level.game.random().Seed(seed);
    level.Load();
    const eng::Sprite* s = level.director->Background();
    if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
  }
  EXPECT_EQ(seen.size(), 6u);
}

using Stored = std::variant<int32_t, std::string>;

struct ForeignCase {
  const char* key;
  Stored value;
};

// Writes the value under the type the variant holds, because the type matters to the reader: the
// number 30001 is season 3, while the text "30001" falls back to season 1.
void Put(eng::PrefsStore& prefs, const char* key, const Stored& v) {
  if (auto* i = std::get_if<int32_t>(&v)) prefs.SetInt(key, *i);
  else prefs.SetString(key, std::get<std::string>(v));
}

// The season rows miss n * 10000 + 1 in different ways: 10000 lacks the final 1, 15001 leaves a
// remainder of 5001, and 70001 is one season past 60001, the highest code accepted in these tests.
// For the stage, 0 and 4 lie just outside 1 to 3.
TEST(LevelDirectorStartUp, ForeignStoredValuesReadAsTheKeysDefaults) {
  const ForeignCase cases[] = {
      {keys::kSeason, -1},
      {keys::kSeason, INT_MIN},
      {keys::kSeason, INT_MAX},
      {keys::kSeason, 0},
      {keys::kSeason, 10000},
      {keys::kSeason, 15001},
      {keys::kSeason, 70001},
      {keys::kSeason, -10001},
      {keys::kSeason, std::string("30001")},
      {keys::kStage, 0},
      {keys::kStage, -2},
      {keys::kStage, 4},
      {keys::kStage, INT_MIN},
      {keys::kStage, INT_MAX},
      {keys::kStage, std::string("2")},
      {keys::kLastLevel, std::string("x")},
      {keys::kLevelBefore, std::string("x")},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " +
                 (std::holds_alternative<int32_t>(c.value) ? std::to_string(std::get<int32_t>(c.value))
                                                           : '"' + std::get<std::string>(c.value) + '"'));
    LevelScene level;
    Put(level.prefs, c.key, c.value);
    level.Load();
    LevelDirector& d = *level.director;
    // Each case spoils one key and leaves the others absent, so the same full set of defaults
    // holds for every row.
    EXPECT_EQ(d.SeasonCode(), 10001);
    EXPECT_EQ(d.Stage(), 1);
    EXPECT_EQ(d.LastLevelCode(), 0);
    EXPECT_EQ(d.LevelBeforeCode(), 0);
    EXPECT_EQ(d.panel.episodeLabel->text, "Episode 1");
    EXPECT_EQ(d.panel.stageLabel->text, "Stage 1");
    // The race plays: course, runners and the full field of a first stage.
    level.Frames(3);
    EXPECT_EQ(level.CountNamed("Map1"), 1);
    EXPECT_EQ(level.race().QualifyingCount(), 3);
    ASSERT_TRUE(level.race().Runners()[3]);
    EXPECT_TRUE(level.race().Runners()[3]->ActiveSelf());
  }
}

// Valid indices run from 0 to 5, so -1 and 6 are the nearest misses. The text "3" is refused too,
// although its digits would fit.
TEST(LevelDirectorStartUp, ForeignTextureIndexStartsAFreshOne) {
  const Stored values[] = {-1, 6, 17, INT_MIN, INT_MAX, std::string("3")};
  for (int stage : {2, 3}) {
    for (const Stored& v : values) {
      SCOPED_TRACE(stage);
      LevelScene level;
      level.prefs.SetInt(keys::kStage, stage);
      level.prefs.SetString(keys::kFirstPlace, "Fay");
      level.prefs.SetString(keys::kSecondPlace, "Sam");
      Put(level.prefs, keys::kCourseTexture, v);
      level.Load();
      level.Frames(1);
      ASSERT_TRUE(level.prefs.HasKey(keys::kCourseTexture));
      // The fallback of -1 lies outside the range checked next, so a key still holding text fails
      // here.
      const int32_t index = level.prefs.GetInt(keys::kCourseTexture, -1);
      ASSERT_GE(index, 0);
      ASSERT_LE(index, 5);
      // The new index has to be written back as well as used: the stored number, the material and
      // the director must agree on one texture.
      EXPECT_EQ(level.mat1.mainTexture, &level.textures[static_cast<size_t>(index)]);
      EXPECT_EQ(level.director->CourseTexture(), &level.textures[static_cast<size_t>(index)]);
    }
  }
}

struct WalkCase {
  int start;
  std::vector<std::string> firstThree;
};

// Past the last name the walk does not return to Bill at index 0. Start 19 gives Ryan, then
// Shepard and Romero, the two that also follow Acevedo at 13, so it resumes at index 14.
TEST(LevelDirectorStartUp, StageOneNamesAreThreeConsecutivePoolNames) {
  const WalkCase cases[] = {
      {0, {"Bill", "Rafael", "Cameron"}},
      {13, {"Acevedo", "Shepard", "Romero"}},
      {18, {"Scott", "Ryan", "Shepard"}},
      {19, {"Ryan", "Shepard", "Romero"}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.start);
    LevelScene level;
    const uint64_t seed = SeedWithFirstDraw(20, c.start);
    ASSERT_NE(seed, 0u);
    level.game.random().Seed(seed);
    level.Load();
    const std::vector<std::string>& names = level.director->RivalNames();
    ASSERT_EQ(names.size(), 60u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), c.firstThree);
    level.Frames(1);
    EXPECT_EQ(level.race().Runners()[1]->Name(), c.firstThree[0]);
    EXPECT_EQ(level.race().Runners()[2]->Name(), c.firstThree[1]);
    EXPECT_EQ(level.race().Runners()[3]->Name(), c.firstThree[2]);
  }
}

struct PlacesCase {
  const char* what;
  int stage;
  std::optional<std::string> first, second, third;
  std::vector<std::string> names;
};

// Absent and empty places are skipped and the rest move up in order. Stage 2 reads three keys, so
// second and third alone give Sam, Tia. Stage 3 reads the first two, so a stored Tia is ignored
// there.
TEST(LevelDirectorStartUp, LaterStagesNameTheRivalsFromTheStoredPlaces) {
  const PlacesCase cases[] = {
      {"stage 2, all three", 2, "Fay", "Sam", "Tia", {"Fay", "Sam", "Tia"}},
      {"stage 2, second and third", 2, {}, "Sam", "Tia", {"Sam", "Tia"}},
      {"stage 2, first and third", 2, "Fay", {}, "Tia", {"Fay", "Tia"}},
      {"stage 3, first and second", 3, "Fay", "Sam", "Tia", {"Fay", "Sam"}},
      {"stage 3, first absent", 3, {}, "Sam", {}, {"Sam"}},
      {"stage 3, first empty", 3, "", "Sam", {}, {"Sam"}},
      {"stage 3, second empty", 3, "Fay", "", {}, {"Fay"}},
  };
  for (const PlacesCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene level;
    level.prefs.SetInt(keys::kStage, c.stage);
    if (c.first) level.prefs.SetString(keys::kFirstPlace, *c.first);
    if (c.second) level.prefs.SetString(keys::kSecondPlace, *c.second);
    if (c.third) level.prefs.SetString(keys::kThirdPlace, *c.third);
    level.Load();
    EXPECT_EQ(level.director->RivalNames(), c.names);
  }
}

// The expected size is the number of rivals that race, 2 at stage 2 and 1 at stage 3; the pool
// makes up whatever the kept names fall short of.
struct ShortCase {
  const char* what;
  int stage;
  std::optional<std::string> first, second, third;
  std::vector<std::string> kept;  // stored names that must lead the list
  size_t size;
  bool numbersUnderPlaceKeys = false;
};

bool InPool(const std::string& name) { return std::find(kPool.begin(), kPool.end(), name) != kPool.end(); }

TEST(LevelDirectorStartUp, MissingRivalNamesAreFilledFromThePool) {
  const ShortCase cases[] = {
      {"stage 2, only third", 2, {}, {}, "Tia", {"Tia"}, 2},
      {"stage 2, nothing", 2, {}, {}, {}, {}, 2},
      {"stage 2, a pool name stored", 2, {}, "Ryan", {}, {"Ryan"}, 2},
      {"stage 3, nothing", 3, {}, {}, {}, {}, 1},
      {"stage 3, both empty", 3, "", "", {}, {}, 1},
      {"stage 2, numbers under the place keys", 2, {}, {}, {}, {}, 2, true},
  };
  for (const ShortCase& c : cases) {
    // Different seeds vary where the fill starts, giving a clash with a stored pool name such as
    // Ryan more chances to show.
    for (uint64_t seed : {1u, 7u, 19u, 42u}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      LevelScene level;
      level.game.random().Seed(seed);
      level.prefs.SetInt(keys::kStage, c.stage);
      if (c.first) level.prefs.SetString(keys::kFirstPlace, *c.first);
      if (c.second) level.prefs.SetString(keys::kSecondPlace, *c.second);
      if (c.third) level.prefs.SetString(keys::kThirdPlace, *c.third);
      // A number under a text key counts as no name, so both rivals come from the pool.
      if (c.numbersUnderPlaceKeys) {
        level.prefs.SetInt(keys::kFirstPlace, 5);
        level.prefs.SetInt(keys::kSecondPlace, 6);
      }
      level.Load();
      const std::vector<std::string>& names = level.director->RivalNames();
      ASSERT_EQ(names.size(), c.size);
      EXPECT_TRUE(std::equal(c.kept.begin(), c.kept.end(), names.begin()));
      for (size_t i = c.kept.size(); i < names.size(); ++i) EXPECT_TRUE(InPool(names[i])) << names[i];
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "duplicate names";
      level.Frames(1);
      EXPECT_EQ(level.race().Runners()[1]->Name(), names[0]);
      // At stage 3 the list has a single entry, so names[1] may be read at stage 2 only.
      if (c.stage == 2) {
        EXPECT_EQ(level.race().Runners()[2]->Name(), names[1]);
      }
    }
  }
}

// With no places stored at stage 2, both names come from the fill. It has to step past the
// player's name even at 19, the last index the draw can give, and still deliver two.
TEST(LevelDirectorStartUp, FilledRivalNamesSkipThePlayersName) {
  for (int start : {0, 14, 18, 19}) {
    SCOPED_TRACE(start);
    LevelScene level;
    const uint64_t seed = SeedWithFirstDraw(20, start);
    level.game.random().Seed(seed);
    // The fill's first draw lands on the player's own name.
    Seam(level.race()).playerName = kPool[static_cast<size_t>(start)];
    level.prefs.SetInt(keys::kStage, 2);
    level.Load();
    const std::vector<std::string>& names = level.director->RivalNames();
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& n : names) EXPECT_NE(n, kPool[static_cast<size_t>(start)]);
  }
}

TEST(LevelDirectorStartUp, LosingFocusWritesTheFirstMenuSwitchAtOnce) {
  LevelScene level;
  // The stored 0 hides the menu for this start; the 1 written on losing focus brings it back at
  // the next.
  level.prefs.SetInt(keys::kShowFirstMenu, 0);
  level.Load();
  level.Frames(2);
  level.game.SetFocus(false);
  // No frame runs in between, so the write has to happen within the focus change itself. A result
  // of -1 would mean the key is missing.
  EXPECT_EQ(level.prefs.GetInt(keys::kShowFirstMenu, -1), 1);
  // Regaining focus does not undo it.
  level.game.SetFocus(true);
  level.Frames(1);
  EXPECT_EQ(level.prefs.GetInt(keys::kShowFirstMenu, -1), 1);
}

// The value grows as the player falls: going from height 10 to -100 adds 110.
TEST(LevelDirectorStartUp, ProgressSliderIsTheFinishHeightMinusThePlayers) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object* finish = level.scene().Find("finish");
  ASSERT_NE(finish, nullptr);
  eng::Object* player = level.race().Runners()[0].Get();
  ASSERT_NE(player, nullptr);
  for (float y : {10.0f, -100.0f, -260.0f}) {
    player->transform().SetPosition({0, y, 0});
    level.Frames(1);
    // Both heights are read after the frame, so the expected value includes any movement of the
    // player during it.
    const float expected = finish->transform().Position().y - player->transform().Position().y;
    EXPECT_FLOAT_EQ(level.director->panel.progressBar->Get<eng::Slider>()->Value(), expected);
    EXPECT_EQ(level.director->Finish(), finish);
  }
}

}  // namespace
}  // namespace dropline::level_test
