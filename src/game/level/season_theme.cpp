/*
 * Gives a season its look and a race its course texture. Apply writes one of two fixed themes,
 * chosen by odd or even season, into the environment and the shared materials. DrawRollOver only
 * returns a random pick and leaves applying it to the caller. ChooseCourseTexture keeps its place
 * in the texture sequence in the prefs, so the stages of an episode follow on from each other.
 */
#include "game/level/season_theme.h"

#include <optional>

#include "game/level/season_rules.h"
#include "game/level/stored_values.h"
#include "game/prefs_keys.h"

namespace dropline {

namespace {

using eng::Color;

// The fields are filled by position in the two tables below, so their order must not change on its
// own.
struct Theme {
  size_t sky;
  Color obstacleEmission, cornerEmission, obstacle, corner, ledge, rope, ambient;
};

constexpr Color kPurpleGlow{0.1490196f, 0.04313726f, 0.3411765f, 1};
constexpr Color kEmberGlow{0.2585634f, 0.07429983f, 0.02971993f, 1};
constexpr Color kAzure{0, 0.49f, 1, 1};
constexpr Color kAmber{1, 0.73f, 0, 1};
constexpr Color kMint{0, 1, 0.49f, 1};

// Ambient colours carry alpha 1 of 255.
const Color kWarmAmbient = Color::FromBytes(204, 184, 144, 1);
const Color kCoolAmbient = Color::FromBytes(206, 219, 231, 1);

// Odd seasons (1, 3, 5) and even seasons (2, 4); skies by index into SeasonTheme::skies.
const Theme kOddSeasons{1, kPurpleGlow, kEmberGlow, kAzure, kAmber, kMint, kAzure, kWarmAmbient};
// The same two glows as the odd seasons, with obstacle and corner swapped.
const Theme kEvenSeasons{0, kEmberGlow, kPurpleGlow, kAmber, kMint, kAzure, kAmber, kCoolAmbient};

struct RollOverPick {
  size_t sky;
  int season;
  Color ambient;
};
// Sky 2 appears only in these picks; with the themes' 0 and 1, `skies` needs at least three
// entries.
const std::array<RollOverPick, 4> kRollOvers{{
    {2, 2, kCoolAmbient},
    {0, 3, kWarmAmbient},
    {1, 4, kCoolAmbient},
    {2, 5, kWarmAmbient},
}};

// Accent colours matching each course texture (alpha 1 of 255).
struct Accents {
  Color laneLines, terrain;
};
// Indexed by the same number as courseTextures, so both must keep the same order.
const std::array<Accents, season_rules::kTextureCount> kAccents{{
    {Color::FromBytes(255, 180, 0, 1), Color::FromBytes(57, 159, 168, 1)},
    {Color::FromBytes(125, 60, 205, 1), Color::FromBytes(225, 128, 40, 1)},
    {Color::FromBytes(0, 190, 240, 1), Color::FromBytes(231, 158, 32, 1)},
    {Color::FromBytes(255, 25, 115, 1), Color::FromBytes(23, 137, 80, 1)},
    {Color::FromBytes(25, 230, 105, 1), Color::FromBytes(131, 98, 190, 1)},
    {Color::FromBytes(10, 215, 165, 1), Color::FromBytes(224, 58, 143, 1)},
}};

}  // namespace

// A material that is not set is skipped, while sky and ambient are always written.
void SeasonTheme::Apply(int season, eng::Environment& environment) const {
  const Theme& t = season % 2 == 1 ? kOddSeasons : kEvenSeasons;
  environment.sky = skies[t.sky];
  if (obstacle) obstacle->SetColor("_EmissionColor", t.obstacleEmission);
  if (corner) corner->SetColor("_EmissionColor", t.cornerEmission);
  if (obstacle) obstacle->color = t.obstacle;
  if (corner) corner->color = t.corner;
  if (ledge) ledge->color = t.ledge;
  if (playerRope) playerRope->color = t.rope;
  environment.ambient = t.ambient;
}

SeasonTheme::RollOver SeasonTheme::DrawRollOver(eng::Random& random) const {
  const RollOverPick& pick = kRollOvers[static_cast<size_t>(random.Range(0, static_cast<int>(kRollOvers.size())))];
  return {pick.season, skies[pick.sky], pick.ambient};
}

// Stage 1 draws a random texture and stages 2 and 3 step on from the stored one: a draw of 4 is
// followed by 5 and then 2. The index is stored even when no wall or texture is set, so the
// sequence still moves on.
void SeasonTheme::ChooseCourseTexture(int stage, eng::PrefsStore& prefs, eng::Random& random) {
  auto use = [&](int i) {
    selectedTexture_ = courseTextures[static_cast<size_t>(i)];
    if (wall && selectedTexture_) wall->mainTexture = selectedTexture_;
    prefs.SetInt(keys::kCourseTexture, i);
  };
  auto fresh = [&] {
    const int i = random.Range(0, season_rules::kTextureCount);
    use(i);
    return i;
  };

  // Stays 0 when stage 2 or 3 finds no stored key: the first accents are used, while the wall and
  // the prefs are left alone.
  int i = 0;
  if (stage == 2 || stage == 3) {
    const std::optional<int32_t> stored = stored::Int(prefs, keys::kCourseTexture);
    if (stored && *stored >= 0 && *stored < season_rules::kTextureCount) {
      i = season_rules::NextTexture(*stored);
      use(i);
    } else if (prefs.HasKey(keys::kCourseTexture)) {
      i = fresh();  // an index this game never writes: start the sequence again
    }
  } else if (stage == 1) {
    i = fresh();
  }

  // Every path above leaves i between 0 and 5, which this unchecked index relies on.
  const Accents& a = kAccents[static_cast<size_t>(i)];
  if (laneLines) laneLines->color = a.laneLines;
  if (terrain) terrain->color = a.terrain;
}

}  // namespace dropline
