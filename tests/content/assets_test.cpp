// Assets built in code: the course textures must be told apart at a glance, and every sprite the
// behaviours look up by name must exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/content.h"
#include "engine/core/game.h"
#include "game/hud/race_hud.h"

namespace {

namespace content = dropline::content;

// Mean absolute difference of two equally sized pictures, 0 to 255.
double Difference(const eng::Texture& a, const eng::Texture& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  return sum / static_cast<double>(a.rgba.size());
}

// How much a picture varies from its own mean: a flat fill has none.
double Contrast(const eng::Texture& t) {
  double mean = 0;
  for (uint8_t v : t.rgba) mean += v;
  mean /= static_cast<double>(t.rgba.size());
  double dev = 0;
  for (uint8_t v : t.rgba) dev += std::abs(v - mean);
  return dev / static_cast<double>(t.rgba.size());
}

TEST(ContentAssets, CourseTexturesArePatternedAndDistinct) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  const content::Library& lib = content::Build(game);
  for (size_t i = 0; i < lib.courseTextures.size(); ++i) {
    const eng::Texture& t = *lib.courseTextures[i];
    ASSERT_EQ(t.rgba.size(), static_cast<size_t>(t.width * t.height * 4));
    EXPECT_GE(t.width, 32);
    EXPECT_GT(Contrast(t), 10) << t.name << " has no pattern";
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Difference(t, *lib.courseTextures[j]), 20) << t.name << " looks like " << lib.courseTextures[j]->name;
  }
  for (size_t i = 0; i < lib.backgrounds.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Difference(*lib.backgrounds[i]->texture, *lib.backgrounds[j]->texture), 20)
          << lib.backgrounds[i]->name << " looks like " << lib.backgrounds[j]->name;
}

TEST(ContentAssets, EveryFlagSpriteIsNamedByItsCodeWithItsFile) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  content::Build(game);
  for (std::string_view code : dropline::kCountryCodes) {
    const eng::Sprite* s = game.assets().Find<eng::Sprite>(code);
    ASSERT_NE(s, nullptr) << code;
    std::string lower(code);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(s->file, "/usr/share/flags/countries/16x11/" + lower + ".png");
  }
}

TEST(ContentAssets, BuiltOncePerGameAndApartBetweenGames) {
  eng::Game one(eng::GameConfig{}, eng::Services{}), two(eng::GameConfig{}, eng::Services{});
  content::Library& a = content::Build(one);
  const size_t templates = one.templates().Objects().size();
  EXPECT_EQ(&content::Build(one), &a);
  EXPECT_EQ(one.templates().Objects().size(), templates) << "a second build must add nothing";
  content::Library& b = content::Build(two);
  EXPECT_NE(a.mat1, b.mat1) << "the theme recolours materials; games must not share them";
  EXPECT_NE(a.player, b.player);
}

TEST(ContentAssets, PlayerFlagFollowsTheLocaleWhenItNamesACountry) {
  const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* lang;
    std::string code;
  };
  const Case cases[] = {{"fr_FR.UTF-8", "FR"}, {"pt_br", "BR"}, {"de_CH@euro", "CH"}, {"C.UTF-8", ""}, {"xx_ZZ", ""}};
  const std::string fallback = (setenv("LANG", "C", 1), content::PlayerFlagCode());
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(content::PlayerFlagCode(), c.code.empty() ? fallback : c.code) << c.lang;
  }
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

}  // namespace
