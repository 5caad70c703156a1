// Assets built in code: the course textures must be told apart at a glance, and every sprite the
// behaviours look up by name must exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/content.h"
#include "content/neutral_flag.h"
#include "engine/core/game.h"
#include "game/hud/race_hud.h"

namespace {

namespace content = dropline::content;

// Mean absolute difference of two equally sized pictures, 0 to 255.
double Difference(const eng::Texture& a, const eng::Texture& b) {
  // Alpha counts as a channel too, so two opaque pictures differ by at most 255 × 3 / 4, about
  // 191. Both must have the same size, since b is read at the indices of a.
  double sum = 0;
  const std::vector<uint8_t>&pa = a.Pixels(), &pb = b.Pixels();
  for (size_t i = 0; i < pa.size(); ++i) sum += std::abs(int(pa[i]) - int(pb[i]));
  return sum / static_cast<double>(pa.size());
}

// Channels from 0 to 1 as displayed, not in linear light.
struct Rgb {
  double r, g, b;
};

Rgb At(const eng::Texture& t, int x, int y) {
  // Four bytes a pixel, row after row; alpha is skipped. Nothing checks x and y, so they must lie
  // inside the picture.
  const uint8_t* p = &t.Pixels()[static_cast<size_t>((y * t.width + x) * 4)];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

// Weighs the displayed values directly, which is enough to compare the brightness of pixels.
// Contrast ratios need Luminance, which converts to linear light first.
double Luma(Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// Relative luminance of a display colour and the contrast ratio of two of them (1 to 21).
double Luminance(Rgb c) {
  // Undoes the sRGB curve, which is a straight line up to 0.04045 and a power above it: 0.5
  // becomes about 0.214.
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The 0.05 keeps the ratio finite against black: white on black gives 1.05 / 0.05 = 21. The
  // order of a and b does not matter.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb Mean(const eng::Texture& t) {
  Rgb m{0, 0, 0};
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const Rgb c = At(t, x, y);
      m = {m.r + c.r, m.g + c.g, m.b + c.b};
    }
  const double n = static_cast<double>(t.width * t.height);
  return {m.r / n, m.g / n, m.b / n};
}

// Straight-line distance in display RGB, from 0 to about 1.73 between black and white.
double Distance(Rgb a, Rgb b) {
  return std::sqrt(std::pow(a.r - b.r, 2) + std::pow(a.g - b.g, 2) + std::pow(a.b - b.b, 2));
}

// Mean brightness step between column x and the next one, wrapping at the edge; rows likewise.
double ColumnStep(const eng::Texture& t, int x) {
  double sum = 0;
  for (int y = 0; y < t.height; ++y) sum += std::fabs(Luma(At(t, x, y)) - Luma(At(t, (x + 1) % t.width, y)));
  return sum / t.height;
}
double RowStep(const eng::Texture& t, int y) {
  double sum = 0;
  for (int x = 0; x < t.width; ++x) sum += std::fabs(Luma(At(t, x, y)) - Luma(At(t, x, (y + 1) % t.height)));
  return sum / t.width;
}

// A headless game never draws: the pictures made in code are made when first asked for, whole.
TEST(ContentAssets, PicturesMadeInCodeWaitUntilAskedFor) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  const content::Library& lib = content::Build(game);
  for (const eng::Texture* t :
       {lib.courseTextures[0], lib.courseTextures[5], lib.backgrounds[0]->texture, lib.button->texture}) {
    SCOPED_TRACE(t->name);
    // Reads rgba directly, because Pixels() would make the picture and so hide what is tested
    // here.
    EXPECT_TRUE(t->rgba.empty());
    const size_t bytes = static_cast<size_t>(t->width * t->height * 4);
    EXPECT_EQ(t->Pixels().size(), bytes);
    EXPECT_EQ(t->rgba.size(), bytes);
    // The maker is gone once it has run, so later calls have only the stored bytes to return.
    EXPECT_FALSE(t->make);
  }
  // The same pictures whichever game asks first.
  eng::Game other(eng::GameConfig{}, eng::Services{});
  const content::Library& again = content::Build(other);
  EXPECT_EQ(again.button->texture->Pixels(), lib.button->texture->Pixels());
  EXPECT_EQ(again.courseTextures[5]->Pixels(), lib.courseTextures[5]->Pixels());
}

// The wall textures carry a pattern yet stay quiet, repeat without a seam, and each race's wall
// looks different from the others.
TEST(ContentAssets, CourseTexturesAreQuietSeamlessAndDistinct) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  const content::Library& lib = content::Build(game);
  for (size_t i = 0; i < lib.courseTextures.size(); ++i) {
    const eng::Texture& t = *lib.courseTextures[i];
    ASSERT_EQ(t.Pixels().size(), static_cast<size_t>(t.width * t.height * 4));
    EXPECT_GE(t.width, 128) << t.name << " would be blurry across a wall tile";
    const double mean = Luma(Mean(t));
    // Mean distance of a pixel's luma from the texture's average. The limits of 0.004 and 0.05 are
    // about 1 and 13 steps of a 0 to 255 scale.
    double deviation = 0;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) deviation += std::fabs(Luma(At(t, x, y)) - mean);
    deviation /= t.width * t.height;
    EXPECT_GT(deviation, 0.004) << t.name << " has no pattern";
    EXPECT_LT(deviation, 0.05) << t.name << " is too busy to read obstacles against";
    EXPECT_GT(mean, 0.45) << t.name << " is too dark for the dark stripes of the danger bars";

    double inside = 0;
    // k takes width - 3 values and each adds a column step and a row step, hence the divisor
    // below. The wrapping step at the edge is left out, so a seam cannot raise the average it is
    // measured against. Rows use the same k, so the texture must be at least width - 2 high.
    for (int k = 1; k < t.width - 2; ++k) inside += ColumnStep(t, k) + RowStep(t, k);
    inside /= 2 * (t.width - 3);
    // The step from the last column back to column 0 is what shows where two tiles meet. It may be
    // twice the usual step, and the added 0.002 leaves some room when the inside steps are close
    // to zero.
    EXPECT_LT(ColumnStep(t, t.width - 1), 2 * inside + 0.002) << t.name << " shows a seam between tiles";
    EXPECT_LT(RowStep(t, t.height - 1), 2 * inside + 0.002) << t.name << " shows a seam between tiles";

    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Distance(Mean(t), Mean(*lib.courseTextures[j])), 0.05)
          << t.name << " looks like " << lib.courseTextures[j]->name;
  }
  // Backgrounds are compared pixel by pixel, so two with the same average colour but a different
  // picture still pass. Starting j below i takes each pair once.
  for (size_t i = 0; i < lib.backgrounds.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Difference(*lib.backgrounds[i]->texture, *lib.backgrounds[j]->texture), 20)
          << lib.backgrounds[i]->name << " looks like " << lib.backgrounds[j]->name;
}

// Obstacles read on every wall in both season themes: the dark stripes and spikes of the danger
// bar contrast with every wall, and its light stripes differ from the wall in colour.
TEST(ContentAssets, DangerBarsStandOutOnEveryWallInEveryTheme) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  const content::Library& lib = content::Build(game);
  ASSERT_NE(lib.obstacle->mainTexture, nullptr);
  const eng::Texture& stripes = *lib.obstacle->mainTexture;
  // Both start at the opposite extreme, so real pixels replace them: light ends as the brightest
  // pixel of the texture and dark as the darkest.
  Rgb light{0, 0, 0}, dark{1, 1, 1};
  for (int y = 0; y < stripes.height; ++y)
    for (int x = 0; x < stripes.width; ++x) {
      const Rgb c = At(stripes, x, y);
      if (Luma(c) > Luma(light)) light = c;
      if (Luma(c) < Luma(dark)) dark = c;
    }
  // The obstacle material's colour and emission in the two themes.
  const Rgb colour[2] = {{0, 0.49, 1}, {1, 0.73, 0}};
  const Rgb emission[2] = {{0.1490196, 0.04313726, 0.3411765}, {0.2585634, 0.07429983, 0.02971993}};
  // Texel times colour plus emission, with each channel capped at 1. A black texel keeps just the
  // emission, so the emission sets how dark a stripe can get.
  auto tint = [](Rgb texel, Rgb c, Rgb e) {
    return Rgb{std::min(1.0, texel.r * c.r + e.r), std::min(1.0, texel.g * c.g + e.g),
               std::min(1.0, texel.b * c.b + e.b)};
  };
  for (const eng::Texture* wall : lib.courseTextures) {
    const Rgb w = Mean(*wall);
    for (int theme = 0; theme < 2; ++theme) {
      // Contrast looks at brightness alone, which suits the dark stripes. The light ones may be as
      // bright as the wall, so they are held to a distance in colour instead.
      EXPECT_GT(ContrastRatio(tint(dark, colour[theme], emission[theme]), w), 3.0) << wall->name << " theme " << theme;
      EXPECT_GT(Distance(tint(light, colour[theme], emission[theme]), w), 0.3) << wall->name << " theme " << theme;
    }
  }
}

TEST(ContentAssets, EveryFlagSpriteIsNamedByItsCodeWithItsFile) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  content::Build(game);
  for (std::string_view code : dropline::kCountryCodes) {
    const eng::Sprite* s = game.assets().Find<eng::Sprite>(code);
    ASSERT_NE(s, nullptr) << code;
    std::string lower(code);
    // The cast matters: std::tolower is undefined for a negative char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(s->file, "/usr/share/flags/countries/16x11/" + lower + ".png");
  }
}

// Codes the flag package has no picture for get a plain flag with their letters, never nothing.
TEST(ContentAssets, EveryFlagShowsAPictureOrItsCodeOnAPlainFlag) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  content::Build(game);
  int made = 0;
  for (std::string_view code : dropline::kCountryCodes) {
    const eng::Sprite* s = game.assets().Find<eng::Sprite>(code);
    ASSERT_NE(s, nullptr) << code;
    // What is expected depends on the machine: where the flag package is not installed, each
    // sprite must carry a made texture.
    const bool file = std::filesystem::exists(s->file);
    EXPECT_EQ(s->texture != nullptr, !file) << code << ": a plain flag only where the picture is missing";
    made += s->texture != nullptr;
  }
  // One common flag tells whether the package is installed. Without it all the flags are made, and
  // the checks inside would say nothing about gaps in the package.
  if (std::filesystem::exists("/usr/share/flags/countries/16x11/gb.png")) {
    for (const char* code : {"AQ", "BL", "BQ", "CW", "GG", "IM", "JE", "MF", "SS", "SX"}) {
      const eng::Sprite* s = game.assets().Find<eng::Sprite>(code);
      // A package may have some of these pictures; such codes are skipped.
      if (!s || std::filesystem::exists(s->file)) continue;
      ASSERT_NE(s->texture, nullptr) << code;
      // Compares with 16:11 by cross-multiplying, so no rounding comes in: 32×22 would pass, as 32
      // × 11 = 22 × 16.
      EXPECT_EQ(s->texture->width * 11, s->texture->height * 16) << code << " keeps the flags' shape";
    }
    EXPECT_GT(made, 0) << "this package version has a picture for every code";
  }
}

TEST(ContentAssets, PlainFlagsCarryTheirTwoLettersLeftAndRight) {
  // Dark pixels in the left and right halves of the flag's inside.
  auto ink = [](const eng::Texture& t, bool rightHalf) {
    int n = 0;
    // Leaves out two pixels along each edge, so a dark border does not count as ink. A pixel is
    // ink when its red byte is below 100.
    for (int y = 2; y < t.height - 2; ++y)
      for (int x = 2; x < t.width - 2; ++x)
        if ((x >= t.width / 2) == rightHalf && t.rgba[static_cast<size_t>((y * t.width + x) * 4)] < 100) ++n;
    return n;
  };
  const eng::Texture aq = content::NeutralFlag("AQ"), sx = content::NeutralFlag("SX"), ii = content::NeutralFlag("II");
  // Neither code has a letter to draw, so any ink found here would belong to the plain flag itself
  // and not to the letters.
  const eng::Texture none = content::NeutralFlag("1"), empty = content::NeutralFlag("");
  for (const eng::Texture* t : {&aq, &sx, &ii}) {
    EXPECT_GT(ink(*t, false), 20) << t->name;
    EXPECT_GT(ink(*t, true), 20) << t->name;
  }
  EXPECT_EQ(ink(none, false) + ink(none, true), 0) << "a character without a letter leaves its place blank";
  EXPECT_EQ(ink(empty, false) + ink(empty, true), 0);
  // Only the amounts of ink are compared, not where the pixels lie.
  EXPECT_EQ(ink(ii, false), ink(ii, true)) << "the same letter twice looks the same";
  EXPECT_NE(aq.rgba, sx.rgba);
  EXPECT_EQ(empty.rgba.size(), static_cast<size_t>(empty.width * empty.height * 4));
}

TEST(ContentAssets, BuiltOncePerGameAndApartBetweenGames) {
  eng::Game one(eng::GameConfig{}, eng::Services{}), two(eng::GameConfig{}, eng::Services{});
  content::Library& a = content::Build(one);
  // Counted after the first build, so the second one has to leave the number as it is.
  const size_t templates = one.templates().Objects().size();
  // Compares addresses: the second call must return the same library, not an equal one.
  EXPECT_EQ(&content::Build(one), &a);
  EXPECT_EQ(one.templates().Objects().size(), templates) << "a second build must add nothing";
  content::Library& b = content::Build(two);
  EXPECT_NE(a.mat1, b.mat1) << "the theme recolours materials; games must not share them";
  EXPECT_NE(a.player, b.player);
}

TEST(ContentAssets, PlayerFlagFollowsTheLocaleWhenItNamesACountry) {
  const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  // Copied, because the pointers from getenv may no longer hold once the environment is changed.
  // After this, saved only tells whether a variable was set at all.
  const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they have to go for the cases to have an
  // effect.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* lang;
    std::string code;
  };
  // The country is the part after the underscore, in either case, without encoding or modifier. An
  // empty code means the fallback is expected, as for xx_ZZ, which has the form of a country but
  // gives none.
  const Case cases[] = {{"fr_FR.UTF-8", "FR"}, {"pt_br", "BR"}, {"de_CH@euro", "CH"}, {"C.UTF-8", ""}, {"xx_ZZ", ""}};
  // The comma sets LANG first and then asks, so fallback is the answer for a locale that names no
  // country.
  const std::string fallback = (setenv("LANG", "C", 1), content::PlayerFlagCode());
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(content::PlayerFlagCode(), c.code.empty() ? fallback : c.code) << c.lang;
  }
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    // A variable that was unset is removed again, not set to an empty string, so later tests in
    // this process find the environment as it was. The checks above use EXPECT, which does not
    // return on failure, so this loop still runs.
    if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

}  // namespace
