// The end of a race: the win flow with its haptics, effects, level draw and stored progress; the
// loss flow with its automatic retry, retry and give-up buttons and the focus check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/level/level_director.h"
#include "game/level/level_name_hash.h"
#include "game/level/level_scene.h"
#include "game/prefs_keys.h"
#include "game/race_state_seam.h"

namespace dropline::level_test {
namespace {

// Gives a level name the same integer form the director stores, so stored progress can be compared
// with names.
int32_t Hash(const std::string& s) { return LevelNameHash(std::string_view{s}); }

int Count(const eng::RecordingHaptics& h, eng::HapticPattern p, int64_t before = 0) {
  // Subtracting an earlier total turns the running count into the number of pulses since then,
  // such as those of a single frame.
  return static_cast<int>(h.Count(p) - before);
}

// Loads the race, runs its first frame and fills the standings rows; the player is "Me".
void StartRace(LevelScene& level, std::vector<std::string> rows = {"Fay", "Sam", "Tia"}) {
  // Stored progress, seed and the configure hook have to be set before this call, because the load
  // and the first frame already use them. The race outcome is set after it, so the first frame is
  // still an ordinary one. The list must hold at least three names.
  level.Load();
  level.Frames(1);
  level.race().Runners()[0]->SetName("Me");
  level.director->results.placeLabels[0]->text = rows[0];
  level.director->results.placeLabels[1]->text = rows[1];
  level.director->results.placeLabels[2]->text = rows[2];
}

// Frames until the win menu opens; -1 if it does not within the limit.
int FramesToAdvance(LevelScene& level, int limit = 400) {
  // The result counts from 0, so 0 means the first frame run here opened the menu. Callers
  // therefore test for at least 0, not for a true value.
  for (int f = 0; f < limit; ++f) {
    level.Frames(1);
    if (level.director->Advanced()) return f;
  }
  return -1;
}

// Returns a copy, so later writes to the store do not change a snapshot already taken.
std::vector<eng::PrefsStore::Entry> Snapshot(const eng::PrefsStore& p) { return p.Entries(); }
bool Same(const std::vector<eng::PrefsStore::Entry>& a, const std::vector<eng::PrefsStore::Entry>& b) {
  // With both end iterators given, lists of different lengths compare unequal, so an added or
  // removed key is noticed as well as a changed value. The order of the entries counts too.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.key == y.key && x.type == y.type && x.intValue == y.intValue && x.text == y.text;
  });
}

// ---- win ----

TEST(LevelDirectorWin, TimelineOfHapticsEffectsAndMenu) {
  LevelScene level;
  StartRace(level);
  LevelDirector& d = *level.director;
  // Set between two frames, so entry 0 of the record below is the first frame that sees the win.
  Seam(level.race()).qualified = true;

  struct FrameState {
    int success;
    bool out, fire, confetti, menu;
  };
  std::vector<FrameState> frames;
  for (int f = 0; f < 180; ++f) {
    // The total is read before each frame, which leaves in the record only the pulses that this
    // frame added.
    const int64_t before = level.haptics.Count(eng::HapticPattern::Success);
    level.Frames(1);
    frames.push_back({Count(level.haptics, eng::HapticPattern::Success, before), d.results.shade->ActiveSelf(),
                      d.results.fire->ActiveSelf(), d.results.confetti->ActiveSelf(), d.results.winMenu->ActiveSelf()});
  }
  EXPECT_FALSE(d.panel.progressBar->ActiveSelf());
  EXPECT_TRUE(d.WinSeen());

  // Three half-second windows of a success pulse every frame, starting with the win frame.
  auto pulses = [&](int from, int to) {
    for (int f = from; f <= to; ++f)
      if (frames[static_cast<size_t>(f)].success != 1) return false;
    return true;
  };
  auto quiet = [&](int from, int to) {
    for (int f = from; f <= to; ++f)
      if (frames[static_cast<size_t>(f)].success != 0) return false;
    return true;
  };
  // At 30 frames to the half-second, the windows meet at frames 30, 60, 90, 120 and 150. Those
  // frames are left unchecked, because the summed frame times may fall on either side of the edge.
  EXPECT_TRUE(pulses(0, 29));
  EXPECT_TRUE(quiet(31, 59));
  EXPECT_TRUE(pulses(61, 89));
  EXPECT_TRUE(quiet(91, 119));
  EXPECT_TRUE(pulses(121, 149));
  EXPECT_TRUE(quiet(151, 179));
  EXPECT_EQ(Count(level.haptics, eng::HapticPattern::Failure), 0);

  // The win flow starts on the frame after the win is seen.
  EXPECT_FALSE(frames[0].out);
  EXPECT_FALSE(frames[0].fire);
  EXPECT_TRUE(frames[1].out);
  EXPECT_TRUE(frames[1].fire);
  // The first fire routine shows the confetti 1.3 s after it started and puts the fire out.
  EXPECT_FALSE(frames[78].confetti);
  // The routine started in frame 1, and 1.3 s is 78 frames, which gives frame 79.
  EXPECT_TRUE(frames[79].confetti);
  EXPECT_FALSE(frames[79].fire);
  // The next frame's draw passes (nothing is refused yet) and opens the menu.
  EXPECT_FALSE(frames[79].menu);
  EXPECT_TRUE(frames[80].menu);
  EXPECT_EQ(d.results.winMenuClip->PlayCount(), 1);
  // No new fire routines once the menu is open.
  EXPECT_FALSE(frames[179].fire);
}

TEST(LevelDirectorWin, FireRoutinesStartedPerFrameByStage) {
  for (int stage : {1, 2, 3}) {
    SCOPED_TRACE(stage);
    LevelScene level;
    level.prefs.SetInt(keys::kStage, stage);
    level.prefs.SetString(keys::kFirstPlace, "Fay");
    level.prefs.SetString(keys::kSecondPlace, "Sam");
    StartRace(level);
    Seam(level.race()).qualified = true;
    // These frames get past the frame that sees the win and into the flow, so the ten that follow
    // all start routines.
    level.Frames(3);
    const size_t before = level.game.PendingRoutines();
    level.Frames(10);
    // Only 13 frames have run since the win, well short of the 78 a fire routine lasts, so none
    // has ended and the difference equals the number started: one per frame at stage 1, two at
    // stages 2 and 3.
    EXPECT_EQ(level.game.PendingRoutines() - before, stage == 1 ? 10u : 20u);
  }
}

TEST(LevelDirectorWin, WithoutConfettiTheMenuOpensOnTheFirstPassingDraw) {
  LevelScene level;
  // The hook clears the confetti reference before the race starts. With nothing to wait for, the
  // menu no longer depends on the fire routine's 1.3 s.
  level.configure = [](LevelDirector& d, eng::Scene&) { d.results.confetti.Reset(); };
  StartRace(level);
  Seam(level.race()).qualified = true;
  // Frame 0 only sees the win, so the menu can open in frame 1 at the earliest. The upper limit of
  // 20 is far below the 80 frames it takes with confetti.
  const int f = FramesToAdvance(level);
  EXPECT_GE(f, 1);
  EXPECT_LE(f, 20);
}

struct DrawCase {
  const char* what;
  int stage;
  // An empty value is stored as 0, the same number a finished season leaves in these keys.
  std::optional<int> lvlOne, lvlTwo;  // indices into the season's names
  std::set<int> accepted;
};

// Both stored hashes can rule out a name. With names 1 and 0 stored, only 2 remains; with just 0
// stored, 1 and 2 do. No case accepts an index above 2, since the draw takes from the first three
// names.
TEST(LevelDirectorWin, LevelDrawRefusesTheRecentLevels) {
  const DrawCase cases[] = {
      {"stage 1 refuses the last level", 1, 1, {}, {0, 2}},
      {"stage 2 in an uninterrupted season", 2, 0, {}, {1, 2}},
      {"stage 2 after a given-up season", 2, 1, 0, {2}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<std::string> seen;
    // One seed shows one draw. Sixteen fixed seeds are enough to see each accepted name, and they
    // make the outcome repeatable.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
      LevelScene level;
      level.game.random().Seed(seed);
      const std::vector<std::string>& names = level.levelNames[0];
      level.prefs.SetInt(keys::kStage, c.stage);
      level.prefs.SetString(keys::kFirstPlace, "Fay");
      level.prefs.SetString(keys::kSecondPlace, "Sam");
      const int32_t one = c.lvlOne ? Hash(names[static_cast<size_t>(*c.lvlOne)]) : 0;
      const int32_t two = c.lvlTwo ? Hash(names[static_cast<size_t>(*c.lvlTwo)]) : 0;
      level.prefs.SetInt(keys::kLastLevel, one);
      level.prefs.SetInt(keys::kLevelBefore, two);
      StartRace(level);
      Seam(level.race()).qualified = true;
      ASSERT_GE(FramesToAdvance(level), 0);
      const std::string drawn = level.director->DrawnLevelName();
      const auto at = std::find(names.begin(), names.end(), drawn);
      ASSERT_NE(at, names.end()) << drawn;
      EXPECT_TRUE(c.accepted.count(static_cast<int>(at - names.begin()))) << drawn;
      EXPECT_EQ(level.prefs.GetInt(keys::kLastLevel, 0), Hash(drawn));
      // "LvlTwo" takes the old "LvlOne" at stage 1 only.
      EXPECT_EQ(level.prefs.GetInt(keys::kLevelBefore, -1), c.stage == 1 ? one : two);
      seen.insert(drawn);
    }
    EXPECT_EQ(seen.size(), c.accepted.size()) << "every accepted level gets drawn";
  }
}

// The level drawn after a win comes from the season being raced, at every stage that draws.
TEST(LevelDirectorWin, EachSeasonDrawsFromItsOwnLevelNames) {
  for (int season = 1; season <= 5; ++season) {
    // Stage 3 is left out because winning it clears both level keys instead of storing a drawn
    // level.
    for (int stage : {1, 2}) {
      SCOPED_TRACE("season " + std::to_string(season) + ", stage " + std::to_string(stage));
      LevelScene level;
      // Season 3, for example, is stored as 30001.
      level.prefs.SetInt(keys::kSeason, season * 10000 + 1);
      level.prefs.SetInt(keys::kStage, stage);
      level.prefs.SetString(keys::kFirstPlace, "Fay");
      level.prefs.SetString(keys::kSecondPlace, "Sam");
      StartRace(level);
      Seam(level.race()).qualified = true;
      ASSERT_GE(FramesToAdvance(level), 0);
      const std::vector<std::string>& own = level.levelNames[static_cast<size_t>(season - 1)];
      const std::string drawn = level.director->DrawnLevelName();
      EXPECT_NE(std::find(own.begin(), own.end(), drawn), own.end()) << drawn;
      EXPECT_EQ(level.prefs.GetInt(keys::kLastLevel, 0), Hash(drawn));
    }
  }
}

struct ShortListCase {
  const char* what;
  std::vector<std::string> names;
  int stage;
  // An empty optional leaves the key unset, while an optional holding an empty name stores that
  // name's hash. The two empty-list cases differ in this.
  std::optional<std::string> lvlOne, lvlTwo;
  std::set<std::string> drawn;
};

// Refusing a name must not block the win. When every name is refused, the draw accepts one anyway;
// with A and B both stored, either may come out. In the list A, A, A, B the B lies beyond the
// first three, so A is drawn although it is refused.
TEST(LevelDirectorWin, ShortOrRepetitiveLevelListsStillAdvance) {
  const ShortListCase cases[] = {
      {"empty list", {}, 1, {}, {}, {""}},
      {"empty list, refused", {}, 2, "", {}, {""}},
      {"one name, refused", {"Solo"}, 2, "Solo", {}, {"Solo"}},
      {"two names, both refused", {"A", "B"}, 2, "A", "B", {"A", "B"}},
      {"two names, one refused", {"A", "B"}, 1, "A", {}, {"B"}},
      {"repeats within the first three", {"A", "A", "A", "B"}, 1, "A", {}, {"A"}},
  };
  for (const ShortListCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene level;
    // The hook holds a reference to the current case, which is fine because the level ends before
    // the loop moves on to the next one.
    level.configure = [&](LevelDirector& d, eng::Scene&) { d.seasons[0].levelNames = c.names; };
    level.prefs.SetInt(keys::kStage, c.stage);
    level.prefs.SetString(keys::kFirstPlace, "Fay");
    level.prefs.SetString(keys::kSecondPlace, "Sam");
    if (c.lvlOne) level.prefs.SetInt(keys::kLastLevel, Hash(*c.lvlOne));
    if (c.lvlTwo) level.prefs.SetInt(keys::kLevelBefore, Hash(*c.lvlTwo));
    StartRace(level);
    Seam(level.race()).qualified = true;
    ASSERT_GE(FramesToAdvance(level), 0);
    EXPECT_TRUE(c.drawn.count(level.director->DrawnLevelName())) << level.director->DrawnLevelName();
    EXPECT_EQ(level.prefs.GetInt(keys::kLastLevel, 0), Hash(level.director->DrawnLevelName()));
    // The stage moves on by one even if the drawn name is empty or was refused.
    EXPECT_EQ(level.prefs.GetInt(keys::kStage, 0), c.stage + 1);
  }
}

struct StageWinCase {
  int stage;
  // The stored stage and the one in memory part ways after stage 3: storage goes back to 1 for the
  // new season, while the running director counts on to 4.
  int storedStage, memoryStage, season;
  bool lvlTwoTakesOldLvlOne, levelsCleared, textureKept;
  const char *first, *second, *third;  // place keys after the win
  bool m1, m2, m3;
  bool youWon, yourPlace, unlocked;
};

// Stages 1 and 2 store a drawn level and move the stage on. Stage 3 ends the season instead: 30001
// becomes 40001, the stage returns to 1, both level keys become 0, the texture key is removed and
// the place keys are left as they were.
TEST(LevelDirectorWin, WinStoresTheProgressAndOpensTheMenuByStage) {
  const StageWinCase cases[] = {
      {1, 2, 2, 30001, true, false, true, "Fay", "Sam", "Tia", true, false, false, false, true, false},
      {2, 3, 3, 30001, false, false, true, "Fay", "Sam", "OldT", true, true, false, false, true, false},
      {3, 1, 4, 40001, false, true, false, "OldF", "OldS", "OldT", true, true, true, true, false, true},
  };
  for (const StageWinCase& c : cases) {
    SCOPED_TRACE(c.stage);
    LevelScene level;
    eng::PrefsStore& p = level.prefs;
    p.SetInt(keys::kSeason, 30001);
    p.SetInt(keys::kStage, c.stage);
    // Hashes of another season's names, so this season's draws are not refused.
    const int32_t oldOne = Hash("S1-Alpha"), oldTwo = Hash("S1-Bravo");
    p.SetInt(keys::kLastLevel, oldOne);
    p.SetInt(keys::kLevelBefore, oldTwo);
    // Stored as 1 so that the 0 expected later must have been written by the win.
    p.SetInt(keys::kShowFirstMenu, 1);
    p.SetInt(keys::kCourseTexture, 1);
    p.SetString(keys::kFirstPlace, "OldF");
    p.SetString(keys::kSecondPlace, "OldS");
    p.SetString(keys::kThirdPlace, "OldT");
    StartRace(level);
    LevelDirector& d = *level.director;
    Seam(level.race()).qualified = true;
    // The first of these frames sees the win and the second is the first of the flow, long before
    // the menu opens.
    level.Frames(2);
    // The numbers of the win menu are written from the first frame of the flow.
    EXPECT_EQ(d.results.winEpisodeStart->text, "3");
    EXPECT_EQ(d.results.winEpisodeEnd->text, "4");
    ASSERT_GE(FramesToAdvance(level), 0);

    EXPECT_EQ(p.GetInt(keys::kSeason, 0), c.season);
    EXPECT_EQ(p.GetInt(keys::kStage, 0), c.storedStage);
    EXPECT_EQ(d.Stage(), c.memoryStage);
    EXPECT_EQ(d.SeasonCode(), 30001) << "the code in memory stays";
    EXPECT_EQ(p.GetInt(keys::kShowFirstMenu, -1), 0);
    if (c.levelsCleared) {
      EXPECT_EQ(p.GetInt(keys::kLastLevel, -1), 0);
      EXPECT_EQ(p.GetInt(keys::kLevelBefore, -1), 0);
    } else {
      EXPECT_EQ(p.GetInt(keys::kLastLevel, 0), Hash(d.DrawnLevelName()));
      EXPECT_EQ(p.GetInt(keys::kLevelBefore, 0), c.lvlTwoTakesOldLvlOne ? oldOne : oldTwo);
    }
    // With the key gone after stage 3, the next season does not carry on this season's texture
    // sequence.
    EXPECT_EQ(p.HasKey(keys::kCourseTexture), c.textureKept);
    EXPECT_EQ(p.GetString(keys::kFirstPlace), c.first);
    EXPECT_EQ(p.GetString(keys::kSecondPlace), c.second);
    // The third place is written at stage 1 only, so at stage 2 the old name is still there.
    EXPECT_EQ(p.GetString(keys::kThirdPlace), c.third);

    EXPECT_TRUE(d.results.winMenu->ActiveSelf());
    EXPECT_EQ(d.results.winMenuClip->PlayCount(), 1);
    EXPECT_EQ(d.results.winStageLabel->text, "Stage " + std::to_string(c.stage));
    EXPECT_EQ(d.results.winEpisodeLabel->text, "Episode 3");
    EXPECT_EQ(d.results.winEpisodeStart->text, "3");
    EXPECT_EQ(d.results.winEpisodeEnd->text, "4");
    EXPECT_EQ(d.results.winStageMarks[0]->ActiveSelf(), c.m1);
    EXPECT_EQ(d.results.winStageMarks[1]->ActiveSelf(), c.m2);
    EXPECT_EQ(d.results.winStageMarks[2]->ActiveSelf(), c.m3);
    EXPECT_EQ(d.results.episodeComplete->ActiveSelf(), c.youWon);
    EXPECT_EQ(d.results.yourPlace->ActiveSelf(), c.yourPlace);
    EXPECT_EQ(d.results.unlocked->ActiveSelf(), c.unlocked);
    // The number of the next episode stays grey until the season is won; only the stage 3 win
    // turns it white and its badge gold.
    const eng::Color endColour = c.stage == 3 ? Bytes(255, 255, 255, 255) : eng::Color{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(d.results.winEpisodeEnd->color, endColour);
    EXPECT_EQ(d.panel.episodeEndBadge->color, c.stage == 3 ? Bytes(255, 180, 0, 255) : Bytes(220, 240, 250, 255));

    // The standings moved into the win menu.
    EXPECT_EQ(d.results.standings->Parent(), d.results.winMenu.Get());
    // Both values are local, so they hold relative to the win menu, the new parent checked just
    // above. Under the old parent the same numbers would place the standings elsewhere.
    const eng::Vec3 scale = d.results.standings->transform().LocalScale();
    const eng::Vec3 pos = d.results.standings->transform().LocalPosition();
    EXPECT_FLOAT_EQ(scale.x, 0.8392615f);
    EXPECT_FLOAT_EQ(scale.y, 1.06952f);
    EXPECT_FLOAT_EQ(scale.z, 1.669135f);
    EXPECT_FLOAT_EQ(pos.x, 114.9f);
    EXPECT_FLOAT_EQ(pos.y, -306.0f);
    EXPECT_FLOAT_EQ(pos.z, 0.0f);

    // Advanced once: later frames store nothing more.
    const auto after = Snapshot(p);
    // The win flag stays set, so the director could go through the win again in each of these
    // frames. Storing twice would skip a stage or a whole season.
    level.Frames(120);
    EXPECT_TRUE(Same(after, Snapshot(p)));
    EXPECT_EQ(d.results.winStageLabel->text, "Stage " + std::to_string(c.stage));
    EXPECT_EQ(level.game.SceneLoads(), 1) << "the menu waits for the continue button";
  }
}

TEST(LevelDirectorWin, SeasonFiveWinStoresTheRollOverCode) {
  LevelScene level;
  level.prefs.SetInt(keys::kSeason, 50001);
  level.prefs.SetInt(keys::kStage, 3);
  level.prefs.SetString(keys::kFirstPlace, "Fay");
  StartRace(level);
  Seam(level.race()).qualified = true;
  ASSERT_GE(FramesToAdvance(level), 0);
  // The code grows by 10000 here as after any other season, although there is no season 6. The
  // code is stored as it is, and the next load replaces it with a season from 2 to 5.
  EXPECT_EQ(level.prefs.GetInt(keys::kSeason, 0), 60001);
  EXPECT_EQ(level.director->results.winEpisodeEnd->text, "6");
}

struct PlaceCase {
  const char* what;
  int stage;
  std::vector<std::string> rows;
  const char *first, *second, *third;  // nullptr: deleted
};

// A row holding the player's name removes its key, even if an older name was stored there: with
// the player first, OldF is gone and not kept. Stage 2 deals with the first two rows only, so a
// player in third place leaves OldT alone.
TEST(LevelDirectorWin, PlaceKeysNeverHoldThePlayersName) {
  const PlaceCase cases[] = {
      {"stage 1, player first", 1, {"Me", "Sam", "Tia"}, nullptr, "Sam", "Tia"},
      {"stage 1, player second", 1, {"Fay", "Me", "Tia"}, "Fay", nullptr, "Tia"},
      {"stage 1, player third", 1, {"Fay", "Sam", "Me"}, "Fay", "Sam", nullptr},
      {"stage 1, player fourth", 1, {"Fay", "Sam", "Tia"}, "Fay", "Sam", "Tia"},
      {"stage 2, player first", 2, {"Me", "Sam", "Tia"}, nullptr, "Sam", "OldT"},
      {"stage 2, player third", 2, {"Fay", "Sam", "Me"}, "Fay", "Sam", "OldT"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene level;
    level.prefs.SetInt(keys::kStage, c.stage);
    level.prefs.SetString(keys::kFirstPlace, "OldF");
    level.prefs.SetString(keys::kSecondPlace, "OldS");
    level.prefs.SetString(keys::kThirdPlace, "OldT");
    StartRace(level, c.rows);
    Seam(level.race()).qualified = true;
    ASSERT_GE(FramesToAdvance(level), 0);
    auto expect = [&](const char* key, const char* value) {
      // A null pointer stands for a key that must not exist. The fallback text sets a missing key
      // apart from one that holds an empty name.
      if (value) EXPECT_EQ(level.prefs.GetString(key, "<absent>"), value) << key;
      else EXPECT_FALSE(level.prefs.HasKey(key)) << key;
    };
    expect(keys::kFirstPlace, c.first);
    expect(keys::kSecondPlace, c.second);
    expect(keys::kThirdPlace, c.third);
  }
}

TEST(LevelDirectorWin, PlaceRuleFallsBackToThePlayersNameWhenTheRunnerIsGone) {
  LevelScene level;
  level.prefs.SetString(keys::kSecondPlace, "Old");
  StartRace(level, {"Fay", "Me", "Tia"});
  Seam(level.race()).playerName = "Me";
  // Destroyed before the win is set, so the whole win flow runs without the runner and has only
  // the name kept in the race state to compare with the rows. That name matches row two, so the
  // old second place has to go.
  level.scene().Destroy(level.race().Runners()[0].Get());
  Seam(level.race()).qualified = true;
  ASSERT_GE(FramesToAdvance(level), 0);
  EXPECT_FALSE(level.prefs.HasKey(keys::kSecondPlace));
  EXPECT_EQ(level.prefs.GetString(keys::kFirstPlace), "Fay");
}

TEST(LevelDirectorWin, ContinuePressedTwiceReloadsOnce) {
  LevelScene level;
  StartRace(level);
  Seam(level.race()).qualified = true;
  ASSERT_GE(FramesToAdvance(level), 0);
  level.Frames(120);  // every effect and haptic routine has ended
  ASSERT_EQ(level.game.SceneLoads(), 1);

  // Taken once the effects are over; a routine ending between the two counts would hide the one
  // that the button starts.
  const size_t routines = level.game.PendingRoutines();
  level.director->Continue();
  EXPECT_EQ(level.game.PendingRoutines(), routines + 1);
  level.Frames(6);
  level.director->Continue();
  EXPECT_EQ(level.game.PendingRoutines(), routines + 1) << "the second press starts nothing";
  // Together with the 6 frames before the second press this makes 23 frames, and the reload comes
  // on the 24th, at 0.4 s.
  level.Frames(17);  // 0.4 s after the first press, less a frame
  EXPECT_EQ(level.game.SceneLoads(), 1);
  level.Frames(1);
  EXPECT_EQ(level.game.SceneLoads(), 2);
  // A second routine would have reloaded 24 frames after the second press, well within this wait.
  level.Frames(60);
  EXPECT_EQ(level.game.SceneLoads(), 2);
  EXPECT_EQ(level.director->Stage(), 2) << "the next stage";
}

// ---- loss ----

void StartLoss(LevelScene& level, int stage = 2, bool loseMenuShown = true) {
  level.prefs.SetInt(keys::kStage, stage);
  level.prefs.SetInt(keys::kShowFirstMenu, 0);
  level.prefs.SetString(keys::kFirstPlace, "Fay");
  level.prefs.SetString(keys::kSecondPlace, "Sam");
  // The flag is captured by value because the hook stays in the level after this function returns
  // and is still there when the scene is loaded again.
  level.configure = [loseMenuShown](LevelDirector& d, eng::Scene&) { d.results.loseMenu->SetActive(loseMenuShown); };
  StartRace(level);
  // Set after the first frame, so the next frame is the first to see the loss.
  Seam(level.race()).lost = true;
}

TEST(LevelDirectorLoss, WithoutInputTheSameStageReloadsAboutTwoAndAHalfSecondsLater) {
  LevelScene level;
  StartLoss(level);
  // This director belongs to the first load. The loop below leaves as soon as a second load shows
  // up, before the pointer is used again; afterwards the current one is read from the level.
  LevelDirector* d = level.director;
  const auto stored = Snapshot(level.prefs);

  int reloadFrame = -1;
  std::vector<int> failures;
  for (int f = 0; f < 200 && reloadFrame < 0; ++f) {
    const int64_t before = level.haptics.Count(eng::HapticPattern::Failure);
    level.Frames(1);
    if (level.game.SceneLoads() > 1) {
      reloadFrame = f;
      break;
    }
    failures.push_back(Count(level.haptics, eng::HapticPattern::Failure, before));
    EXPECT_FALSE(d->results.giveUpButton->ActiveSelf()) << f;
    EXPECT_FALSE(d->panel.progressBar->ActiveSelf());
    eng::Object* player = level.race().Runners()[0].Get();
    const eng::Vec3 v = player->Get<eng::Rigidbody>()->Velocity();
    EXPECT_NEAR(v.y, -3, 1e-4f);
    EXPECT_NEAR(v.x, 0, 1e-4f);
    EXPECT_NEAR(v.z, 0, 1e-4f);
    // The runner must look along the line from its own position to the camera. A dot product of 1
    // between two unit vectors means they have the same direction.
    const eng::Vec3 toCamera = (LevelScene::kCamera - player->transform().Position()).Normalized();
    const eng::Vec3 facing = player->transform().Forward();
    EXPECT_NEAR(eng::Dot(facing, toCamera), 1, 1e-4f);
    // Sixty frames are one second: the countdown has gone from 5 to 4, and the ring shows 4 of 5,
    // or 0.8.
    if (f == 59) {
      EXPECT_EQ(d->results.retryCountdown->text, "4");
      EXPECT_NEAR(d->results.retryRing->fillAmount, 0.8f, 1e-3f);
    }
  }
  ASSERT_GE(reloadFrame, 0);
  // The frame index counts from 0, so one is added. The total is two seconds until the retry
  // starts by itself, plus the half-second it takes to reload.
  EXPECT_NEAR((reloadFrame + 1) * LevelScene::kDt, 2.5f, 0.05f);
  // One failure pulse per frame for two seconds. Frames 118 to 120 are left unchecked, because
  // rounding in the summed time decides in which of them the pulses stop.
  for (int f = 0; f <= 117; ++f) EXPECT_EQ(failures[static_cast<size_t>(f)], 1) << f;
  for (size_t f = 121; f < failures.size(); ++f) EXPECT_EQ(failures[f], 0) << f;
  EXPECT_TRUE(Same(stored, Snapshot(level.prefs))) << "a retry writes nothing";
  EXPECT_EQ(level.director->Stage(), 2);
  EXPECT_EQ(level.director->panel.stageLabel->text, "Stage 2");
}

TEST(LevelDirectorLoss, CountdownLabelRoundsHalvesToEven) {
  struct Case {
    int frames;
    const char* label;
  };
  // Two rows land exactly on a half: 8 frames leave 4.5, which becomes 4, and 24 frames leave 3.5,
  // which becomes 4 as well. Always rounding halves up would show 5 in the first of them.
  const Case cases[] = {{4, "5"}, {8, "4"}, {16, "4"}, {24, "4"}, {28, "3"}};
  for (const Case& c : cases) {
    LevelScene level;
    StartLoss(level);
    for (int i = 0; i < c.frames; ++i) level.game.Frame(0.0625f);  // exact in binary
    // Compared exactly, which works only because each step of 1/16 and all the differences have an
    // exact float value.
    EXPECT_EQ(level.director->RetryTime(), 5 - c.frames * 0.0625f);
    EXPECT_EQ(level.director->results.retryCountdown->text, c.label) << c.frames;
    EXPECT_NEAR(level.director->results.retryRing->fillAmount, 1 - c.frames * 0.0625f * 0.2f, 1e-5f);
  }
}

TEST(LevelDirectorLoss, RetryButtonReloadsHalfASecondLaterOnce) {
  LevelScene level;
  StartLoss(level);
  // One second in, so the automatic retry has not started yet and the reload 30 frames later can
  // only come from the button.
  level.Frames(60);
  const auto stored = Snapshot(level.prefs);
  const size_t routines = level.game.PendingRoutines();
  level.director->Retry();
  EXPECT_EQ(level.game.PendingRoutines(), routines + 1);
  level.director->Retry();
  EXPECT_EQ(level.game.PendingRoutines(), routines + 1) << "the second press starts nothing";
  level.Frames(29);
  // The reload is due on frame 30, half a second after the first press, so after 29 frames the
  // first scene must still be running.
  EXPECT_EQ(level.game.SceneLoads(), 1);
  level.Frames(1);
  EXPECT_EQ(level.game.SceneLoads(), 2);
  EXPECT_TRUE(Same(stored, Snapshot(level.prefs)));
  EXPECT_EQ(level.director->Stage(), 2);
}

TEST(LevelDirectorLoss, GiveUpButtonRestartsTheSeasonWithTheFirstMenu) {
  LevelScene level;
  // Stored before StartLoss, which loads the scene; the season must come through the give-up
  // unchanged.
  level.prefs.SetInt(keys::kSeason, 40001);
  StartLoss(level);
  level.Frames(30);
  level.director->GiveUp();
  // Both keys are checked before another frame runs, so the call itself has to store them. The
  // reload that follows in the next frame reads them.
  EXPECT_EQ(level.prefs.GetInt(keys::kShowFirstMenu, -1), 1);
  EXPECT_EQ(level.prefs.GetInt(keys::kStage, -1), 1);
  level.Frames(1);
  EXPECT_EQ(level.game.SceneLoads(), 2);
  // Taken again after the reload, since the checks are about the new scene's director.
  LevelDirector& next = *level.director;
  EXPECT_EQ(next.Stage(), 1);
  EXPECT_EQ(next.SeasonCode(), 40001);
  EXPECT_EQ(next.panel.stageLabel->text, "Stage 1");
  EXPECT_TRUE(next.firstMenu->ActiveSelf());
  EXPECT_NE(next.Background(), nullptr);
}

struct FocusCase {
  const char* what;
  bool loseMenuShown;
  int framesBeforeFocusLoss;
  bool regainBeforeNextFrame;
  bool givenUp;
};

// Losing focus always stores the request for the first menu, but gives the race up only while the
// lose menu is shown and no retry has started. Getting focus back before the next frame does not
// undo it.
TEST(LevelDirectorLoss, LosingFocusDuringTheLossGivesTheRaceUp) {
  const FocusCase cases[] = {
      {"lost within two seconds", true, 60, false, true},        {"lost at once", true, 1, false, true},
      {"regained before the next frame", true, 60, true, false}, {"lose menu not shown", false, 60, false, false},
      {"retry already under way", true, 125, false, false},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene level;
    StartLoss(level, 2, c.loseMenuShown);
    // At 125 frames the two seconds are over and the retry is running, but its reload is not due
    // until about frame 150, so the scene is still the first one.
    level.Frames(c.framesBeforeFocusLoss);
    ASSERT_EQ(level.game.SceneLoads(), 1);
    level.game.SetFocus(false);
    if (c.regainBeforeNextFrame) level.game.SetFocus(true);
    level.Frames(1);
    EXPECT_EQ(level.prefs.GetInt(keys::kShowFirstMenu, -1), 1) << "focus loss always shows the first menu next";
    EXPECT_EQ(level.game.SceneLoads(), c.givenUp ? 2 : 1);
    // The race started at stage 2, so a stored 1 can only come from giving up.
    EXPECT_EQ(level.prefs.GetInt(keys::kStage, -1), c.givenUp ? 1 : 2);
    if (!c.loseMenuShown) {
      // The countdown starts at 5 and runs only while the menu is shown, so after 61 frames it has
      // not moved at all.
      EXPECT_EQ(level.director->RetryTime(), 5.0f) << "no countdown without the menu";
    }
  }
}

}  // namespace
}  // namespace dropline::level_test
