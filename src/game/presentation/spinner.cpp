#include "game/presentation/spinner.h"

#include "engine/core/game.h"

namespace dropline {

namespace {
constexpr float kAboutDown = 60;  // degrees a second
constexpr float kAboutLeft = 30;
constexpr float kAboutBack = 12;
}  // namespace

void Spinner::OnFrame() {
  const float dt = game().DeltaTime();
  // Positive turns about the negative axes; each composes on the right, about the current axes.
  eng::Transform& t = transform();
  t.RotateSelf({0, -kAboutDown * dt, 0});
  t.RotateSelf({-kAboutLeft * dt, 0, 0});
  t.RotateSelf({0, 0, -kAboutBack * dt});
}

}  // namespace dropline
