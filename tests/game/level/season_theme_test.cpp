// The season theme on its own: the odd and even themes, the roll-over draw and the course
// texture choice with its stored index.
#include "game/level/season_theme.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/services/prefs_store.h"
#include "game/prefs_keys.h"

namespace dropline {
namespace {

// A value that marks a colour as not yet written. The comparisons with it are exact, so a theme
// colour equal to it would look as if nothing had set it; keep it unlike the real theme colours.
constexpr eng::Color kUntouched{0.25f, 0.5f, 0.75f, 0.5f};

using Accents = std::pair<eng::Color, eng::Color>;  // lane lines, terrain

// Flattens both colours into one array, because a std::set needs an ordering and std::array brings
// a lexicographic one. Two textures count as the same only if all eight channels match.
std::array<float, 8> Key(const Accents& a) {
  return {a.first.r, a.first.g, a.first.b, a.first.a, a.second.r, a.second.g, a.second.b, a.second.a};
}

// What Apply sets: the sky, the ambient light and the material colours.
struct Look {
  eng::Material* sky;
  eng::Color ambient, obstacleGlow, cornerGlow, obstacle, corner, ledge, rope;
};

// The fixture owns the materials, textures and store, and the theme points into them. GoogleTest
// builds a new fixture for each test, so no stored index or colour passes from one test to the
// next. A copy of the theme still points at the same materials, which is why tests can read a
// copy's effect from the fixture's own members.
class SeasonThemeTest : public ::testing::Test {
 protected:
  SeasonThemeTest() {
    theme.skies = {&sky1, &sky2, &sky3};
    theme.obstacle = &obstacle, theme.corner = &corner, theme.ledge = &ledge, theme.playerRope = &rope;
    theme.wall = &wall, theme.terrain = &terrain, theme.laneLines = &laneLines;
    // Position in this array is the index the theme stores, so IndexOf can turn a chosen pointer
    // back into that number.
    for (size_t i = 0; i < textures.size(); ++i) {
      textures[i].name = "tex" + std::to_string(i);
      theme.courseTextures[i] = &textures[i];
    }
    // The wall starts with a texture outside the six, so a wall left alone can be told from one
    // given a choice.
    wall.mainTexture = &sceneTexture;
    for (eng::Material* m : {&obstacle, &corner, &ledge, &rope, &terrain, &laneLines}) {
      m->color = kUntouched;
      m->emission = kUntouched;
    }
  }

  // What Apply leaves behind, from a poisoned start.
  Look Applied(int season) {
    // Without this reset, a colour that Apply skips would keep the last season's value and could
    // still compare equal.
    for (eng::Material* m : {&obstacle, &corner, &ledge, &rope}) m->color = m->emission = kUntouched;
    environment.sky = nullptr;
    environment.ambient = kUntouched;
    theme.Apply(season, environment);
    return {environment.sky, environment.ambient, obstacle.emission, corner.emission,
            obstacle.color,  corner.color,        ledge.color,       rope.color};
  }

  // The fallback of -1 lies outside 0 to 5, so an absent entry can't match a chosen texture.
  int StoredIndex() const { return prefs.GetInt(keys::kCourseTexture, -1); }
  // Compares addresses, not names or contents. Null and the scene's own texture both give -1.
  int IndexOf(const eng::Texture* t) const {
    for (size_t i = 0; i < textures.size(); ++i)
      if (t == &textures[i]) return static_cast<int>(i);
    return -1;
  }

  eng::Material sky1, sky2, sky3, obstacle, corner, ledge, rope, wall, terrain, laneLines;
  std::array<eng::Texture, 6> textures;
  eng::Texture sceneTexture;
  eng::Environment environment;
  eng::MemoryPrefsStore prefs;
  SeasonTheme theme;
};

void ExpectSame(const Look& a, const Look& b) {
  EXPECT_EQ(a.sky, b.sky);
  EXPECT_EQ(a.ambient, b.ambient);
  EXPECT_EQ(a.obstacleGlow, b.obstacleGlow);
  EXPECT_EQ(a.cornerGlow, b.cornerGlow);
  EXPECT_EQ(a.obstacle, b.obstacle);
  EXPECT_EQ(a.corner, b.corner);
  EXPECT_EQ(a.ledge, b.ledge);
  EXPECT_EQ(a.rope, b.rope);
}

TEST_F(SeasonThemeTest, OddAndEvenSeasonsEachHaveTheirOwnTheme) {
  const Look odd = Applied(1);
  const Look even = Applied(2);
  // Everything the theme sets is set, and set differently for the two themes.
  EXPECT_NE(odd.sky, even.sky);
  EXPECT_NE(odd.ambient, even.ambient);
  EXPECT_NE(odd.obstacleGlow, even.obstacleGlow);
  EXPECT_NE(odd.cornerGlow, even.cornerGlow);
  EXPECT_NE(odd.obstacle, even.obstacle);
  EXPECT_NE(odd.corner, even.corner);
  EXPECT_NE(odd.ledge, even.ledge);
  EXPECT_NE(odd.rope, even.rope);
  // Being different from each other isn't enough, as one of the two could still hold the starting
  // value. So both looks are also checked against it.
  for (const Look* l : {&odd, &even}) {
    EXPECT_NE(l->sky, nullptr);
    for (eng::Color c : {l->ambient, l->obstacleGlow, l->cornerGlow, l->obstacle, l->corner, l->ledge, l->rope})
      EXPECT_NE(c, kUntouched);
  }
  {
    SCOPED_TRACE("season 3");
    ExpectSame(Applied(3), odd);
  }
  {
    SCOPED_TRACE("season 5");
    ExpectSame(Applied(5), odd);
  }
  {
    SCOPED_TRACE("season 4");
    ExpectSame(Applied(4), even);
  }
  {
    SCOPED_TRACE("season 1 again, after an even season");
    // Called only for its effect: it leaves the even colours on the shared materials before the
    // odd season is applied again.
    Applied(2);
    ExpectSame(Applied(1), odd);
  }
}

TEST_F(SeasonThemeTest, ApplyWithoutMaterialsStillSetsSkyAndAmbient) {
  // Only the skies are filled in, so Apply has to cope with a theme that was given no materials.
  SeasonTheme bare;
  bare.skies = theme.skies;
  const Look full = Applied(2);
  // The reference call above has just left the right sky and ambient here. Without clearing them,
  // the test would pass even if the bare theme did nothing.
  environment.sky = nullptr;
  environment.ambient = kUntouched;
  bare.Apply(2, environment);
  EXPECT_EQ(environment.sky, full.sky);
  EXPECT_EQ(environment.ambient, full.ambient);
}

TEST_F(SeasonThemeTest, RollOverDrawsSeasonsTwoToFiveWithASkyAndTheSeasonsAmbient) {
  std::set<int> seasons;
  eng::Random random(3);
  for (int i = 0; i < 200; ++i) {
    const SeasonTheme::RollOver pick = theme.DrawRollOver(random);
    ASSERT_GE(pick.season, 2);
    ASSERT_LE(pick.season, 5);
    EXPECT_TRUE(pick.sky == &sky1 || pick.sky == &sky2 || pick.sky == &sky3);
    // The roll-over frame already shows the ambient light of the season it plays.
    EXPECT_EQ(pick.ambient, Applied(pick.season).ambient) << pick.season;
    seasons.insert(pick.season);
  }
  // The assertions above hold each season within 2 to 5, so four distinct values mean that each of
  // them was drawn at least once.
  EXPECT_EQ(seasons.size(), 4u);
}

using Stored = std::variant<std::monostate, int32_t, std::string>;

struct TextureCase {
  const char* what;
  int stage;
  Stored stored;
  std::optional<int> index;  // none: any of the six, drawn
};

TEST_F(SeasonThemeTest, CourseTextureFollowsTheStoredIndex) {
  // At stages 2 and 3 a stored 0 to 4 moves on by one, and 5 goes back to 2, so the sequence runs
  // 0, 1, 2, 3, 4, 5, 2, 3 and so on. A value that is present but unusable leads to a fresh draw;
  // an absent key at a later stage behaves differently and has its own test below.
  const TextureCase cases[] = {
      {"stage 1, nothing stored", 1, {}, std::nullopt},
      {"stage 1 draws whatever is stored", 1, 3, std::nullopt},
      {"stage 2 after 0", 2, 0, 1},
      {"stage 2 after 3", 2, 3, 4},
      {"stage 3 after 4", 3, 4, 5},
      {"stage 2 after the last", 2, 5, 2},
      {"stage 3 after the last", 3, 5, 2},
      {"stage 2, stored below range", 2, -1, std::nullopt},
      {"stage 3, stored past range", 3, 6, std::nullopt},
      {"stage 2, stored as text", 2, std::string("4"), std::nullopt},
  };
  for (const TextureCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<int> chosenOverSeeds;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(seed);
      // Each choice overwrites the stored index, so the store is put back for every seed.
      // Otherwise the case "stage 2 after 0" would give 1 for the first seed and 2 for the second.
      prefs.DeleteAll();
      // get_if gives null unless the variant holds that type, so at most one of these two writes
      // runs, and an empty case leaves the key absent.
      if (auto* i = std::get_if<int32_t>(&c.stored)) prefs.SetInt(keys::kCourseTexture, *i);
      if (auto* s = std::get_if<std::string>(&c.stored)) prefs.SetString(keys::kCourseTexture, *s);
      // Puts the scene's texture back so that the wall check below can only be met by this round's
      // call.
      wall.mainTexture = &sceneTexture;
      eng::Random random(seed);
      theme.ChooseCourseTexture(c.stage, prefs, random);

      const int chosen = IndexOf(theme.CourseTexture());
      ASSERT_GE(chosen, 0);
      if (c.index) {
        EXPECT_EQ(chosen, *c.index);
      }
      EXPECT_EQ(StoredIndex(), chosen);
      EXPECT_EQ(wall.mainTexture, theme.CourseTexture());
      chosenOverSeeds.insert(chosen);
    }
    // A fresh draw depends on the random; the next in the sequence does not.
    if (!c.index) {
      // Twelve seeds that all gave one texture would mean the random source was ignored.
      EXPECT_GT(chosenOverSeeds.size(), 1u);
    }
  }
}

TEST_F(SeasonThemeTest, FreshDrawsReachEveryTexture) {
  for (int stage : {1, 2}) {
    SCOPED_TRACE(stage);
    std::set<int> seen;
    eng::Random random(5);
    for (int i = 0; i < 120; ++i) {
      // Written again in each round because the call replaces it with its choice. Left alone,
      // stage 2 would step through the sequence from the second round on instead of drawing.
      prefs.SetInt(keys::kCourseTexture, 17);  // at stage 2 an index the game never writes
      theme.ChooseCourseTexture(stage, prefs, random);
      seen.insert(IndexOf(theme.CourseTexture()));
    }
    // Comparing whole sets also catches a -1, which IndexOf would give for a texture outside the
    // six.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
  }
}

TEST_F(SeasonThemeTest, LaterStageWithoutAStoredIndexKeepsTheScenesTextureAndStoresNothing) {
  // The accents of the first texture, which only a draw reaches.
  std::optional<Accents> firstAccents;
  // Tries seeds until a stage 1 draw lands on index 0, then stops, so the test doesn't depend on
  // which seed does it.
  for (uint64_t seed = 1; seed < 200 && !firstAccents; ++seed) {
    // Choosing on a copy leaves the fixture's theme without a chosen texture, which the null check
    // further down relies on. The separate store likewise keeps the key out of the fixture's own
    // store.
    SeasonTheme probe = theme;
    eng::MemoryPrefsStore scratch;
    eng::Random r(seed);
    probe.ChooseCourseTexture(1, scratch, r);
    if (IndexOf(probe.CourseTexture()) == 0) firstAccents = Accents{laneLines.color, terrain.color};
  }
  ASSERT_TRUE(firstAccents);

  for (int stage : {2, 3}) {
    SCOPED_TRACE(stage);
    SeasonTheme fresh = theme;
    wall.mainTexture = &sceneTexture;
    // The last probe left exactly the expected accents on these shared materials, so they must be
    // cleared for the comparison below to prove anything.
    laneLines.color = terrain.color = kUntouched;
    eng::Random random(1);
    fresh.ChooseCourseTexture(stage, prefs, random);
    EXPECT_FALSE(prefs.HasKey(keys::kCourseTexture));
    EXPECT_EQ(fresh.CourseTexture(), nullptr);
    EXPECT_EQ(wall.mainTexture, &sceneTexture);
    EXPECT_EQ(laneLines.color, firstAccents->first);
    EXPECT_EQ(terrain.color, firstAccents->second);
  }
}

TEST_F(SeasonThemeTest, AccentsFollowTheChosenTexture) {
  // Walk every index through stage 2 (stored i - 1 gives i; 0 only by a stage 1 draw).
  std::array<std::optional<Accents>, 6> accents;
  eng::Random random(9);
  for (int round = 0; round < 200; ++round) {
    laneLines.color = terrain.color = kUntouched;
    // Even rounds draw and odd rounds step on from the stored result: a draw of 3 is followed by
    // 4, and a draw of 5 by 2.
    if (round % 2 == 0) {
      theme.ChooseCourseTexture(1, prefs, random);
    } else {
      theme.ChooseCourseTexture(2, prefs, random);
    }
    const int i = IndexOf(theme.CourseTexture());
    ASSERT_GE(i, 0);
    const Accents now{laneLines.color, terrain.color};
    EXPECT_NE(now.first, kUntouched);
    EXPECT_NE(now.second, kUntouched);
    auto& known = accents[static_cast<size_t>(i)];
    // From the second visit to a texture on, its accents must equal those seen before, whether it
    // was reached by a draw or by a step.
    if (known) {
      EXPECT_EQ(known->first, now.first) << "lane lines for texture " << i;
      EXPECT_EQ(known->second, now.second) << "terrain for texture " << i;
    }
    known = now;
  }
  std::set<std::array<float, 8>> distinct;
  for (const auto& a : accents) {
    // Fails if the 200 rounds missed a texture, before its empty entry is read.
    ASSERT_TRUE(a.has_value());
    distinct.insert(Key(*a));
  }
  EXPECT_EQ(distinct.size(), 6u) << "each texture has its own accents";
}

TEST_F(SeasonThemeTest, MissingWallOrTexturesStillStoreTheChoice) {
  SeasonTheme noWall = theme;
  noWall.wall = nullptr;
  prefs.SetInt(keys::kCourseTexture, 2);
  eng::Random random(1);
  noWall.ChooseCourseTexture(2, prefs, random);
  EXPECT_EQ(StoredIndex(), 3);
  EXPECT_EQ(noWall.CourseTexture(), &textures[3]);
  EXPECT_EQ(wall.mainTexture, &sceneTexture);

  SeasonTheme noTextures = theme;
  noTextures.courseTextures = {};
  // Continues from the 3 stored by the first half of the test, hence the 4 below; the two halves
  // can't be swapped without changing the numbers.
  noTextures.ChooseCourseTexture(2, prefs, random);
  EXPECT_EQ(StoredIndex(), 4);
  EXPECT_EQ(noTextures.CourseTexture(), nullptr);
  EXPECT_EQ(wall.mainTexture, &sceneTexture) << "no texture is put on the wall";
}

}  // namespace
}  // namespace dropline
