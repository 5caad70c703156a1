// Season themes, the course build, course textures and the weighted segment pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/level/level_director.h"
#include "game/level/level_scene.h"
#include "game/level/segment_weight.h"
#include "game/prefs_keys.h"
#include "game/race_state_seam.h"

namespace dropline::level_test {
namespace {

// The two glows swap places between obstacles and corners: odd seasons have purple obstacles and
// ember corners, even seasons the reverse.
const eng::Color kPurpleGlow{0.1490196f, 0.04313726f, 0.3411765f, 1};
const eng::Color kEmberGlow{0.2585634f, 0.07429983f, 0.02971993f, 1};
// These three rotate over obstacle, corner and ledge: azure, amber, mint in odd seasons and amber,
// mint, azure in even ones. The rope shares the obstacle's colour in both.
const eng::Color kAzure{0, 0.49f, 1, 1};
const eng::Color kAmber{1, 0.73f, 0, 1};
const eng::Color kMint{0, 1, 0.49f, 1};

struct ThemeCase {
  int code;
  int season;
  eng::Color obstacleGlow, cornerGlow, obstacle, corner, ledge, rope, ambient;
};

TEST(LevelDirectorCourse, EachSeasonCodeAppliesItsThemeAndBuildsItsMapOnce) {
  const eng::Color warm = Bytes(204, 184, 144, 1);
  const eng::Color cool = Bytes(206, 219, 231, 1);
  const ThemeCase cases[] = {
      {10001, 1, kPurpleGlow, kEmberGlow, kAzure, kAmber, kMint, kAzure, warm},
      {20001, 2, kEmberGlow, kPurpleGlow, kAmber, kMint, kAzure, kAmber, cool},
      {30001, 3, kPurpleGlow, kEmberGlow, kAzure, kAmber, kMint, kAzure, warm},
      {40001, 4, kEmberGlow, kPurpleGlow, kAmber, kMint, kAzure, kAmber, cool},
      {50001, 5, kPurpleGlow, kEmberGlow, kAzure, kAmber, kMint, kAzure, warm},
  };
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(c.code);
    LevelScene level;
    level.prefs.SetInt(keys::kSeason, c.code);
    level.Load();
    // Three frames rather than one, so a map built again on each frame would be counted three
    // times below.
    level.Frames(3);
    const eng::Material* sky = c.season % 2 == 1 ? &level.sky2 : &level.sky1;
    EXPECT_EQ(level.scene().environment.sky, sky);
    EXPECT_EQ(level.obstacle.emission, c.obstacleGlow);
    EXPECT_EQ(level.corner.emission, c.cornerGlow);
    EXPECT_EQ(level.obstacle.color, c.obstacle);
    EXPECT_EQ(level.corner.color, c.corner);
    EXPECT_EQ(level.ledge.color, c.ledge);
    EXPECT_EQ(level.rope.color, c.rope);
    EXPECT_EQ(level.scene().environment.ambient, c.ambient);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(level.CountNamed("Map" + std::to_string(n)), n == c.season ? 1 : 0) << n;
    // Seasons count from 1 and the cell table from 0, so code 30001 is season 3 and reads row 2.
    EXPECT_EQ(level.director->CurrentCells0(), level.cells[static_cast<size_t>(c.season - 1)][0]);
    EXPECT_EQ(level.director->CurrentCells1(), level.cells[static_cast<size_t>(c.season - 1)][1]);
  }
}

TEST(LevelDirectorCourse, MapIsSpawnedAtTheCoursePose) {
  // No season is stored here, so finding Map1 also shows that a new player starts in season 1.
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object* map = level.scene().Find("Map1");
  ASSERT_NE(map, nullptr);
  const eng::Vec3 p = map->transform().Position();
  EXPECT_FLOAT_EQ(p.x, 15.525f);
  EXPECT_FLOAT_EQ(p.y, -249.67f);
  EXPECT_FLOAT_EQ(p.z, 23.429f);
  EXPECT_TRUE(SameRotation(map->transform().Rotation(), eng::Quat::Euler(0, 90, 0)));
}

TEST(LevelDirectorCourse, ThemeIsReappliedEveryFrame) {
  LevelScene level;
  level.prefs.SetInt(keys::kSeason, 20001);
  level.Load();
  level.Frames(1);
  level.obstacle.color = {0.1f, 0.2f, 0.3f, 1};
  level.scene().environment.ambient = {0, 0, 0, 1};
  // Neither an odd nor an even season's theme uses sky3, so the check on sky1 can pass only if the
  // next frame set the sky again.
  level.scene().environment.sky = &level.sky3;
  level.Frames(1);
  EXPECT_EQ(level.obstacle.color, kAmber);
  EXPECT_EQ(level.scene().environment.ambient, Bytes(206, 219, 231, 1));
  EXPECT_EQ(level.scene().environment.sky, &level.sky1);
}

// Skies are held as pointers to members because each seed builds its own LevelScene; the table
// picks the member and the loop applies it to the current scene. In each row the two skies differ,
// so the switch between the first and second frame is visible.
struct RollOverSeason {
  eng::Material LevelScene::*firstSky;  // the roll-over's own pick
  eng::Material LevelScene::*themeSky;  // the drawn season's theme, from the next frame
  eng::Color ambient;
};

TEST(LevelDirectorCourse, RollOverStoresASeasonFromTwoToFiveAndBuildsSeasonOnesMap) {
  const std::map<int, RollOverSeason> expected{
      {20001, {&LevelScene::sky3, &LevelScene::sky1, Bytes(206, 219, 231, 1)}},
      {30001, {&LevelScene::sky1, &LevelScene::sky2, Bytes(204, 184, 144, 1)}},
      {40001, {&LevelScene::sky2, &LevelScene::sky1, Bytes(206, 219, 231, 1)}},
      {50001, {&LevelScene::sky3, &LevelScene::sky2, Bytes(204, 184, 144, 1)}},
  };
  std::set<int> drawn;
  for (uint64_t seed = 1; seed <= 64; ++seed) {
    SCOPED_TRACE(seed);
    LevelScene level;
    // Seeded before the load, so the season drawn depends on the seed alone and a failing seed can
    // be run again by itself.
    level.game.random().Seed(seed);
    level.prefs.SetInt(keys::kSeason, 60001);
    level.prefs.SetInt(keys::kLastLevel, 0);
    level.prefs.SetInt(keys::kLevelBefore, 0);
    // A colour that no theme uses. It survives the first frame and is gone after the second, which
    // pins down when the material colours start to be applied.
    const eng::Color untouched{0.25f, 0.5f, 0.75f, 1};
    level.obstacle.color = untouched;
    level.Load();
    level.Frames(1);

    const int code = level.prefs.GetInt(keys::kSeason, 0);
    // An unknown code has to stop the test here, since looking it up in the table two lines on
    // would throw.
    ASSERT_TRUE(expected.count(code)) << code;
    drawn.insert(code);
    const RollOverSeason& e = expected.at(code);
    LevelDirector& d = *level.director;
    EXPECT_EQ(d.SeasonCode(), code);
    EXPECT_EQ(d.Stage(), 1);
    EXPECT_EQ(level.scene().environment.sky, &(level.*e.firstSky));
    EXPECT_EQ(level.scene().environment.ambient, e.ambient);
    EXPECT_EQ(level.obstacle.color, untouched) << "no material colours in the roll-over frame";
    // Cells follow the drawn season although the map stays Map1: for code 40001 they come from row
    // 3.
    EXPECT_EQ(d.CurrentCells0(), level.cells[static_cast<size_t>(code / 10000 - 1)][0]);
    EXPECT_EQ(level.CountNamed("Map1"), 1);
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(level.CountNamed("Map" + std::to_string(n)), 0);
    EXPECT_EQ(level.race().QualifyingCount(), 3);
    // The label still shows the number of the code that was stored before the draw, 60001, and not
    // the season drawn to replace it.
    EXPECT_EQ(d.panel.episodeLabel->text, "Episode 6");

    // The second frame brings the drawn season's theme, but must neither build another map nor
    // draw another season.
    level.Frames(1);
    EXPECT_EQ(level.scene().environment.sky, &(level.*e.themeSky));
    EXPECT_NE(level.obstacle.color, untouched);
    EXPECT_EQ(level.CountNamed("Map1"), 1);
    EXPECT_EQ(level.prefs.GetInt(keys::kSeason, 0), code);
  }
  EXPECT_EQ(drawn.size(), 4u) << "every replacement season can be drawn";
}

TEST(LevelDirectorCourse, RollOverPlaysTheDrawnSeasonsLevelNames) {
  LevelScene level;
  level.prefs.SetInt(keys::kSeason, 60001);
  level.Load();
  level.Frames(1);
  // Read only after the first frame, when the draw has replaced 60001; the stored value would give
  // row 5 of a table that is indexed 0 to 4.
  const int code = level.director->SeasonCode();
  Seam(level.race()).qualified = true;
  // Two seconds' worth of frames, enough for the win effects to play out and the menu to open.
  level.Frames(120);
  ASSERT_TRUE(level.director->Advanced());
  const std::vector<std::string>& names = level.levelNames[static_cast<size_t>(code / 10000 - 1)];
  EXPECT_NE(std::find(names.begin(), names.end(), level.director->DrawnLevelName()), names.end());
}

// Accent colours of the six course textures: Mat3, then Mat2.
const eng::Color kAccents[6][2] = {
    {Bytes(255, 180, 0, 1), Bytes(57, 159, 168, 1)},  {Bytes(125, 60, 205, 1), Bytes(225, 128, 40, 1)},
    {Bytes(0, 190, 240, 1), Bytes(231, 158, 32, 1)},  {Bytes(255, 25, 115, 1), Bytes(23, 137, 80, 1)},
    {Bytes(25, 230, 105, 1), Bytes(131, 98, 190, 1)}, {Bytes(10, 215, 165, 1), Bytes(224, 58, 143, 1)},
};

// One index ties together the stored number, the texture on the material, the director's own
// pointer and both accent colours, so a mismatch between any of them fails.
void ExpectTexture(LevelScene& level, int index) {
  EXPECT_EQ(level.prefs.GetInt(keys::kCourseTexture, -1), index);
  EXPECT_EQ(level.mat1.mainTexture, &level.textures[static_cast<size_t>(index)]);
  EXPECT_EQ(level.director->CourseTexture(), &level.textures[static_cast<size_t>(index)]);
  EXPECT_EQ(level.mat3.color, kAccents[index][0]);
  EXPECT_EQ(level.mat2.color, kAccents[index][1]);
}

struct TextureCase {
  int stage;
  int stored;
  int index;
};

TEST(LevelDirectorCourse, LaterStagesTakeTheNextTexture) {
  // The next texture is the stored index plus one, except that 5, the last, goes on to 2 and not
  // to 0.
  const TextureCase cases[] = {{2, 0, 1}, {2, 1, 2}, {3, 2, 3}, {2, 3, 4}, {3, 4, 5}, {2, 5, 2}, {3, 5, 2}};
  for (const TextureCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + " after " + std::to_string(c.stored));
    LevelScene level;
    level.prefs.SetInt(keys::kStage, c.stage);
    level.prefs.SetInt(keys::kCourseTexture, c.stored);
    level.Load();
    // A second frame would expose an index that advances on each frame: stored 0 would end at 2
    // instead of 1.
    level.Frames(2);
    ExpectTexture(level, c.index);
  }
}

TEST(LevelDirectorCourse, TextureSequenceRunsThroughASeasonAndItsRetries) {
  struct Sequence {
    int drawnAtStageOne;
    std::vector<int> stages;  // the loads that follow
    std::vector<int> indices;
  };
  const Sequence sequences[] = {
      {4, {2, 3}, {5, 2}}, {5, {2, 3}, {2, 3}}, {5, {2, 2, 3, 3}, {2, 3, 4, 5}},  // every retry advances once more
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.drawnAtStageOne);
    // One LevelScene serves all loads of a sequence, so each load finds the index the previous one
    // stored. From 5, the stages 2, 2, 3, 3 give 2, 3, 4, 5.
    LevelScene level;
    level.prefs.SetInt(keys::kCourseTexture, s.drawnAtStageOne);
    for (size_t k = 0; k < s.stages.size(); ++k) {
      level.prefs.SetInt(keys::kStage, s.stages[k]);
      level.Load();
      level.Frames(1);
      ExpectTexture(level, s.indices[k]);
    }
  }
}

TEST(LevelDirectorCourse, StageOneDrawsAFreshTextureWhateverIsStored) {
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    LevelScene level;
    level.game.random().Seed(seed);
    // With no stage stored the race is at stage 1. Under the rule for later stages a stored 3
    // would give 4 for every seed; here all six indices have to turn up.
    level.prefs.SetInt(keys::kCourseTexture, 3);
    level.Load();
    level.Frames(1);
    const int index = level.prefs.GetInt(keys::kCourseTexture, -1);
    // The bounds are asserted first because the index is then used to read the texture and accent
    // tables.
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 5);
    ExpectTexture(level, index);
    seen.insert(index);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(LevelDirectorCourse, LaterStageWithoutAStoredTextureKeepsTheScenesTexture) {
  for (int stage : {2, 3}) {
    SCOPED_TRACE(stage);
    LevelScene level;
    level.prefs.SetInt(keys::kStage, stage);
    level.Load();
    level.Frames(2);
    EXPECT_EQ(level.mat1.mainTexture, &level.sceneTexture);
    EXPECT_EQ(level.director->CourseTexture(), nullptr);
    // Nothing may be written either: a stored index would make the next load advance from it. The
    // accents still take the first pair, although no texture is chosen.
    EXPECT_FALSE(level.prefs.HasKey(keys::kCourseTexture));
    EXPECT_EQ(level.mat3.color, kAccents[0][0]);
    EXPECT_EQ(level.mat2.color, kAccents[0][1]);
  }
}

TEST(LevelDirectorCourse, TexturesAreAppliedOncePerRace) {
  LevelScene level;
  level.prefs.SetInt(keys::kStage, 2);
  level.prefs.SetInt(keys::kCourseTexture, 1);
  level.Load();
  level.Frames(1);
  // The first frame has already moved the index from 1 to 2. A direct call and five more frames
  // must leave it there; one more advance would store 3.
  level.director->ChooseCourseTexture();
  level.Frames(5);
  EXPECT_EQ(level.prefs.GetInt(keys::kCourseTexture, -1), 2);
}

// ---- weighted pick ----

eng::Object* Segment(LevelScene& level, const std::string& name, float weight) {
  // The template belongs to this level's game, so the returned pointer must not be used after the
  // level is gone.
  eng::Object& o = level.game.templates().Create(name);
  o.Add<SegmentWeight>().weight = weight;
  return &o;
}

struct PickCase {
  std::vector<float> weights;  // negative: a template without a SegmentWeight
  float u;
  int picked;
};

// The share u is scaled by the sum of the weights, and the walk subtracts each weight until what
// is left is strictly below the next one. With weights 0 and 1 and u at 0, the remainder 0 is not
// below 0, so the second segment is picked.
TEST(LevelDirectorCourse, ChooseWalksTheRunningWeight) {
  const PickCase cases[] = {
      {{1, 3}, 0.2f, 0},                           // 0.8 < 1
      {{1, 3}, 0.3f, 1},                           // 1.2, then 0.2 < 3
      {{1, 3}, 1.0f, 1},                           // the walk ends: the last one
      {{1, 3}, 0.0f, 0},    {{0, 0}, 0.5f, 1},     // all zero: the last one
      {{0, 0, 0}, 0.0f, 2}, {{2, 0, 2}, 0.5f, 2},  // 2 is not below 2; 0 is skipped
      {{-1, 1}, 0.0f, 1},                          // no SegmentWeight counts as weight 0
  };
  for (const PickCase& c : cases) {
    LevelScene level;
    std::vector<eng::Object*> list;
    for (size_t i = 0; i < c.weights.size(); ++i) {
      const std::string name = "seg" + std::to_string(i);
      // The negative number is only a marker for leaving the component out; it never reaches the
      // pick as a weight.
      list.push_back(c.weights[i] < 0 ? &level.game.templates().Create(name) : Segment(level, name, c.weights[i]));
    }
    EXPECT_EQ(LevelDirector::ChooseAt(list, c.u), list[static_cast<size_t>(c.picked)])
        << "u " << c.u << ", " << c.weights.size() << " weights";
  }
  EXPECT_EQ(LevelDirector::ChooseAt({}, 0.5f), nullptr);
}

TEST(LevelDirectorCourse, ChooseDrawsFromTheGamesRandom) {
  LevelScene level;
  // Unlike the static ChooseAt, this pick goes through the director, which exists only once the
  // scene is loaded.
  level.Load();
  const std::vector<eng::Object*> list{Segment(level, "light", 1), Segment(level, "heavy", 3),
                                       Segment(level, "never", 0)};
  std::map<eng::Object*, int> counts;
  for (int i = 0; i < 400; ++i) ++counts[level.director->ChooseSegment(list)];
  // The zero-weight segment stands last, where a walk that runs out of weight ends up, so a count
  // of 0 also shows that no draw reached the full total.
  EXPECT_EQ(counts[list[2]], 0);
  // Weights 1 and 3 lead to about 100 and 300 picks out of 400. The limits of 50 and one and a
  // half times the light count leave wide room for chance.
  EXPECT_GT(counts[list[0]], 50);
  EXPECT_GT(counts[list[1]], 3 * counts[list[0]] / 2);
}

}  // namespace
}  // namespace dropline::level_test
