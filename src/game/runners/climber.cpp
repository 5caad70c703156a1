/*
 * Carries out what both runner controllers share: binding the body and wall sensor, facing the
 * wall, dying and coming back. BindParts has to run first, since the wall calls and Kill skip a
 * part that is not bound. Kill raises two flags that are lowered separately: the dead one by
 * Respawn, the pending hit by TakeHit.
 */
#include "game/runners/climber.h"

#include "engine/core/game.h"
#include "game/runners/facing.h"
#include "game/runners/wall_sensor.h"
#include "game/vocabulary.h"

namespace dropline {

namespace {
// Own-frame vectors are (sideways, up, forward); negative forward points away from the wall.
constexpr eng::Vec3 kDeathFall{0, -20, -8.5f};
constexpr double kLandingCheckDelay = 0.5;
}  // namespace

bool Climber::TakeHit() {
  const bool hit = hitPending_;
  hitPending_ = false;
  return hit;
}

// The body is looked up afresh, so this works even before BindParts has run. Without a position
// the runner revives where it is.
void Climber::Respawn(std::optional<eng::Vec3> position) {
  if (auto* body = GetObject().Get<eng::Rigidbody>()) {
    body->SetVelocity({});
    body->SetUseGravity(true);
  }
  dead_ = false;
  transform().SetRotation(eng::Quat::Identity());
  if (position) transform().SetPosition(*position);
}

void Climber::Finished() {
  if (animator) animator->Play(anims::kFinish);
  SetEnabled(false);
}

void Climber::BindParts() {
  body_ = GetObject().Get<eng::Rigidbody>();
  wallSensor_ = wallSensorObject ? wallSensorObject->Get<WallSensor>() : nullptr;
}

void Climber::FaceWall() {
  if (!facingPoint) return;
  FaceTowards(transform(), facingPoint->transform().Position(), facing_);
}

bool Climber::OnWall() const { return wallSensor_ && wallSensor_->onWall; }

void Climber::LeaveWall() {
  if (wallSensor_) wallSensor_->LeaveWall();
}

void Climber::Kill(double effectSeconds) {
  hitPending_ = true;
  dead_ = true;
  LeaveWall();
  // With gravity off, the fall keeps the speed set below instead of gaining on it; Respawn turns
  // gravity on again.
  if (body_) body_->SetUseGravity(false);
  StartRoutine(ShowHitEffect(effectSeconds));
  if (body_) body_->SetVelocity(transform().TransformDirection(kDeathFall));
  if (animator) animator->Play(anims::kDeath);
}

eng::Routine Climber::ArmLandingCheck() {
  co_await eng::Wait{kLandingCheckDelay};
  landingCheckArmed_ = true;
}

eng::Routine Climber::ShowHitEffect(double seconds) {
  if (hitEffect) hitEffect->SetActive(true);
  co_await eng::Wait{seconds};
  if (hitEffect) hitEffect->SetActive(false);
}

}  // namespace dropline
