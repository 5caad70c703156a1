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
  // The three turns for this frame step; frames of the same length turn alike.
  if (!(dt == turnsFor_)) {
    turnsFor_ = dt;
    turns_ = {eng::Quat::Euler(0, -kAboutDown * dt, 0), eng::Quat::Euler(-kAboutLeft * dt, 0, 0),
              eng::Quat::Euler(0, 0, -kAboutBack * dt)};
  }
  // Positive turns about the negative axes; each composes on the right, about the current axes.
  eng::Transform& t = transform();
  for (const eng::Quat& q : turns_) t.SetLocalRotation(t.LocalRotation() * q);
}

}  // namespace dropline
