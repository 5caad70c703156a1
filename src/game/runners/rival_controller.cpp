#include "game/runners/rival_controller.h"

#include "engine/core/game.h"
#include "engine/physics/physics_world.h"
#include "game/hazards.h"
#include "game/runners/wall_sensor.h"
#include "game/vocabulary.h"

namespace dropline {

namespace {
// Own-frame vectors are (sideways, up, forward); negative forward points away from the wall.
constexpr float kFullJumpDown = -10.5f;
constexpr float kLightJumpDown = -2.7f;
constexpr float kJumpBack = -15.5f;
constexpr eng::Vec3 kEscape{0, -12, -15.5f};
constexpr float kWallTimePerJump = 0.7f;
constexpr float kHoldingLimit = 0.3f;
constexpr float kRayLength = 8;
constexpr float kStuckSpeedX = -1;
constexpr float kStuckLimit = 4.5f;
constexpr double kColliderOffSeconds = 0.2;
constexpr double kGraceAfterColliderSeconds = 5;
constexpr double kStuckResetDelay = 0.3;
constexpr double kEffectSeconds = 1;
}  // namespace

void RivalController::OnFirstFrame() {
  scene().Physics().SetLayerCollision(layers::kPlayer, layers::kRival, false);
  BindParts();
  jumpTime_ = 0;
  fullJump_ = false;
  hitPending_ = false;
  graceful_ = false;
  jumpArmed_ = true;
  capsule_ = GetObject().Get<eng::CapsuleCollider>();
}

void RivalController::OnFrame() {
  FaceWall();
  CheckObstruction();
  Jump();
  ResetOnWall();
  CheckLanding();
  if (graceful_) fullJump_ = true;
  FreeIfStuck();
}

void RivalController::CheckObstruction() {
  const bool onWall = OnWall();
  const bool clearAhead = lookAhead && lookAhead->clear;
  const bool blockedAhead = lookAhead && !lookAhead->clear;
  if ((clearAhead && onWall) || graceful_) fullJump_ = true;
  if (blockedAhead && onWall && !graceful_) fullJump_ = false;
}

void RivalController::Jump() {
  const float dt = game().DeltaTime();
  if (jumpArmed_ && !IsDead() && OnWall()) {
    const float vy = fullJump_ ? kFullJumpDown : kLightJumpDown;
    stuckTime_ = 0;
    jumpTime_ += dt;
    LeaveWall();
    if (body_) body_->SetVelocity(transform().TransformDirection({0, vy, kJumpBack}));
    if (!landingCheckArmed_) {
      if (animator) animator->Play(anims::kJump);
      StartRoutine(ArmLandingCheck());
    }
    jumpArmed_ = false;
  }
  if (jumpTime_ > kHoldingLimit) jumpArmed_ = false;
  if (OnWall()) {
    // The sum runs across walls: only re-arming zeroes it.
    landingCheckArmed_ = false;
    wallTime_ += dt;
    if (wallTime_ >= kWallTimePerJump) {
      jumpArmed_ = true;
      wallTime_ = 0;
    } else {
      jumpArmed_ = false;
    }
  }
}

void RivalController::ResetOnWall() {
  if (OnWall()) jumpTime_ = 0;
}

void RivalController::CheckLanding() {
  if (!landingCheckArmed_) return;
  const bool hit =
      landingRay_.Hits(scene(), transform().Position(), transform().Forward(), kRayLength, layers::Mask(layers::kWall));
  if (hit && !IsDead() && animator) animator->Play(anims::kFinishJump);
}

void RivalController::FreeIfStuck() {
  if (!body_) return;
  if (body_->Velocity().x <= kStuckSpeedX) return;
  stuckTime_ += game().DeltaTime();
  if (stuckTime_ <= kStuckLimit) return;
  // Thrown into a full jump with the collider off, so whatever holds it cannot catch it again.
  // The stuck time stays above the limit until ResetStuckTime fires, so this repeats on every
  // frame that still fails the speed test.
  body_->SetVelocity({0, 0, 0});
  if (capsule_) capsule_->SetEnabled(false);
  body_->SetVelocity(transform().TransformDirection({0, kFullJumpDown, kJumpBack}));
  graceful_ = true;
  if (wallSensor_) wallSensor_->ForgetObstacle();
  ++unsticks_;
  StartRoutine(ColliderOffThenGrace());
  StartRoutine(ResetStuckTime());
}

void RivalController::OnContactEnter(eng::Collider& other) {
  if (!IsDeadly(other.Tag())) return;
  if (graceful_) return;
  // Drawn only when enabled, so a fatal-only rival leaves the shared random sequence alone.
  if (escapeChance > 0 && game().random().Value() < escapeChance) {
    if (body_) body_->SetVelocity(transform().TransformDirection(kEscape));
    return;
  }
  StartRoutine(ColliderOffThenGrace());
  Kill(kEffectSeconds);
}

eng::Routine RivalController::ColliderOffThenGrace() {
  co_await eng::Wait{kColliderOffSeconds};
  if (capsule_) capsule_->SetEnabled(true);
  co_await eng::Wait{kGraceAfterColliderSeconds};
  graceful_ = false;
}

eng::Routine RivalController::ResetStuckTime() {
  co_await eng::Wait{kStuckResetDelay};
  stuckTime_ = 0;
}

}  // namespace dropline
