#include "game/runners/player_controller.h"

#include "engine/core/game.h"
#include "engine/physics/physics_world.h"
#include "game/hazards.h"
#include "game/race_state.h"
#include "game/runners/wall_sensor.h"
#include "game/vocabulary.h"

namespace dropline {

namespace {
// Own-frame vectors are (sideways, up, forward); negative forward points away from the wall.
constexpr float kPushOffBack = -11;
constexpr float kPushOffLength = 0.3f;
constexpr float kMinWallDwell = 0.1f;
constexpr eng::Vec3 kHoldBoost{0, -0.1f, -0.015f};
constexpr eng::Vec3 kHoldBoostInFlight{0, -0.05f, -0.015f};
constexpr eng::Vec3 kLostFall{0, -20, -8.5f};
constexpr eng::Vec3 kRayLift{0, 1.7f, 0};
constexpr float kRayLength = 8.5f;
constexpr double kEffectSeconds = 2;
constexpr double kScrollDelay = 0.4;
constexpr float kScrollStep = 0.01f;  // per 1/60 s of frame time
}  // namespace

void PlayerController::OnFirstFrame() {
  pushOffArmed_ = true;
  BindParts();
  dead_ = false;
  holdSpent_ = false;
  hitPending_ = false;
  landingCheckArmed_ = false;
  pushOffTime_ = 0;
  for (eng::Material* m : {ropeUpMaterial, ropeDownMaterial, strapMaterial})
    if (m) m->mainTextureOffset = {0, 0};
}

void PlayerController::OnPhysicsStep() {
  ApplyHold();
  PushOff();
}

void PlayerController::OnFrame() {
  FaceWall();
  ResetOnWall();
  CheckLanding();
  if (IsDead()) LeaveWall();
  if (Race(game()).Lost()) {
    // Re-applied every frame so nothing the physics did since can pull the runner out of it.
    dead_ = true;
    LeaveWall();
    if (body_) {
      body_->SetUseGravity(false);
      body_->SetVelocity(transform().TransformDirection(kLostFall));
    }
    if (animator) animator->Play(anims::kDeath);
  }
}

void PlayerController::ApplyHold() {
  if (game().input().pointerHeld && !IsDead() && !holdSpent_) {
    if (body_) body_->SetVelocity(body_->Velocity() + transform().TransformDirection(kHoldBoost));
    QueueRopeScroll();
    if (wallSensor_ && !OnWall() && body_)
      body_->SetVelocity(body_->Velocity() + transform().TransformDirection(kHoldBoostInFlight));
  }
  // A step seen while the hit is untaken keeps the touch dead until the next clean wall.
  if (HitPending()) holdSpent_ = true;
}

void PlayerController::PushOff() {
  const float dt = game().FixedDeltaTime();
  if (pushOffArmed_ && pushOffTime_ <= kPushOffLength && !IsDead()) {
    wallTime_ = 0;
    pushOffTime_ += dt;
    LeaveWall();
    if (body_) {
      // Gravity keeps acting on the vertical speed; only the backward speed is forced.
      float vy = body_->Velocity().y;
      body_->SetVelocity(transform().TransformDirection({0, vy, kPushOffBack}));
    }
    if (!landingCheckArmed_) {
      if (animator) animator->Play(anims::kJump);
      StartRoutine(ArmLandingCheck());
    }
  }
  if (pushOffTime_ > kPushOffLength) pushOffArmed_ = false;
  if (OnWall()) {
    landingCheckArmed_ = false;
    wallTime_ += dt;
    if (body_) {
      eng::Vec3 v = body_->Velocity();
      body_->SetVelocity(transform().TransformDirection({v.x, 0, v.z}));
    }
    if (wallTime_ >= kMinWallDwell) pushOffArmed_ = true;
  }
}

void PlayerController::ResetOnWall() {
  if (OnWall() && !HitPending()) {
    pushOffTime_ = 0;
    holdSpent_ = false;
  }
}

void PlayerController::CheckLanding() {
  if (!landingCheckArmed_ || !feet) return;
  eng::Vec3 origin = feet->transform().Position() + kRayLift;
  const bool hit = landingRay_.Hits(scene(), origin, transform().Forward(), kRayLength, layers::Mask(layers::kWall));
  if (hit && !IsDead() && animator) animator->Play(anims::kFinishJump);
}

void PlayerController::OnContactEnter(eng::Collider& other) {
  if (!IsDeadly(other.Tag())) return;
  // Handled in full on every hit, also while already falling dead.
  Kill(kEffectSeconds);
  Race(game()).HoldCamera(RaceState::Key<PlayerController>{});
}

void PlayerController::QueueRopeScroll() {
  const bool idle = scrolls_.due.empty();
  scrolls_.due.push_back(game().Time() + kScrollDelay);
  if (idle) StartRoutine(ScrollRopes());
}

eng::Routine PlayerController::ScrollRopes() {
  while (!scrolls_.due.empty()) {
    co_await eng::WaitUntil{scrolls_.due.front()};
    // In the order the steps asked; those asked later wait for their own time.
    while (!scrolls_.due.empty() && game().Reached(scrolls_.due.front())) {
      scrolls_.due.pop_front();
      ScrollRopesOnce();
    }
  }
}

void PlayerController::ScrollRopesOnce() {
  const float step = kScrollStep * game().DeltaTime() * 60;
  if (ropeUpMaterial) ropeUpMaterial->mainTextureOffset = ropeUpMaterial->mainTextureOffset - eng::Vec2{step, 0};
  if (ropeDownMaterial) ropeDownMaterial->mainTextureOffset = ropeDownMaterial->mainTextureOffset - eng::Vec2{step, 0};
  if (strapMaterial) strapMaterial->mainTextureOffset = strapMaterial->mainTextureOffset - eng::Vec2{0, step};
}

}  // namespace dropline
