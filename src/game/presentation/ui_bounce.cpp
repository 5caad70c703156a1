/*
 * Poses a UI element from a captured base and a single clock. A pause counts down first, then the
 * clock advances and feeds the waves, so they start each cycle together.
 */
#include "game/presentation/ui_bounce.h"

#include <cmath>

#include "engine/core/game.h"

namespace dropline {

void UiBounce::OnCreate() { rect_ = GetObject().Get<eng::UiRect>(); }

void UiBounce::OnFirstFrame() {
  if (!rect_) return;
  const eng::Transform& t = rect_->GetObject().transform();
  xBase_ = t.LocalPosition().x;
  yBase_ = t.LocalPosition().y;
  scaleBase_ = t.LocalScale();
}

void UiBounce::OnFrame() {
  if (!rect_) return;
  const float dt = game().DeltaTime();
  // Starts at 0, so the first cycle begins without a pause.
  idleLeft_ -= dt;
  if (idleLeft_ > 0) return;

  time_ += dt;
  if (time_ > xPeriod && time_ > yPeriod && time_ > scalePeriod) {
    // The cycle is over; this frame shows the pose at time 0, the base pose.
    time_ = 0;
    idleLeft_ = idleTime;
  }

  float x = xBase_;
  // The amplitude multiplies the base: base 100 with 1.2 swings between 100 and 120, and a base of
  // 0 never moves.
  if (xPeriod > 0) x = Wave(xBase_, xBase_ * xAmplitude, xPeriod);
  float y = yBase_;
  if (yPeriod > 0) y = Wave(yBase_, yBase_ * yAmplitude, yPeriod);
  float s = 1;
  if (scalePeriod > 0) s = Wave(1, scaleAmplitude, scalePeriod);

  eng::Transform& t = transform();
  t.SetLocalPosition({x, y, t.LocalPosition().z});
  t.SetLocalScale(scaleBase_ * s);
}

// The period must be above 0, which OnFrame checks before each call.
float UiBounce::Wave(float min, float max, float period) const {
  const float phase = std::fmod(time_, period) / period;
  const float angle = ((phase + phase) * eng::kPi) + eng::kPi;
  const float w = (std::cos(angle) + 1.0f) * 0.5f;
  return eng::Lerp(min, max, w);
}

}  // namespace dropline
