#pragma once
// How each season looks: the sky, the colours of the obstacle, corner, ledge and rope materials,
// the ambient light, and the course texture with its matching accents.
#include <array>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/services/prefs_store.h"

namespace dropline {

class SeasonTheme {
 public:
  // ---- content references ----
  std::array<eng::Material*, 3> skies{};
  eng::Material* obstacle = nullptr;
  eng::Material* corner = nullptr;
  eng::Material* ledge = nullptr;
  eng::Material* playerRope = nullptr;
  eng::Material* wall = nullptr;  // carries the course texture
  eng::Material* terrain = nullptr;
  eng::Material* laneLines = nullptr;
  std::array<eng::Texture*, 6> courseTextures{};

  // Season 1 to 5: odd and even seasons have their own theme.
  void Apply(int season, eng::Environment& environment) const;

  // The season a rolled-over game plays on, drawn 0 to 3, with its sky and ambient light.
  struct RollOver {
    int season;
    eng::Material* sky;
    eng::Color ambient;
  };
  RollOver DrawRollOver(eng::Random& random) const;

  // Stage 1 draws a texture; stages 2 and 3 take the one after the stored one. The choice is
  // stored, and the accents follow it.
  void ChooseCourseTexture(int stage, eng::PrefsStore& prefs, eng::Random& random);
  eng::Texture* CourseTexture() const { return selectedTexture_; }

 private:
  eng::Texture* selectedTexture_ = nullptr;
};

}  // namespace dropline
