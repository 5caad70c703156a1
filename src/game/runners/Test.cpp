/*
 * Drives the runner from wall to wall: a timed push-off backward, a flight that the held pointer
 * can bend, and a short dwell on the next wall that arms the next push-off. Velocities are set in
 * the physics step, while facing, timer resets and the landing animation run in the frame. Both
 * share the OnLeftWall flag of GlobalCollision, which latches on contact and has to be cleared
 * here. Contact with an Obs collider ends the cycle through IsOnRespawn.
 */
#include "game/runners/Test.h"

#include "engine/core/game.h"
#include "engine/physics/physics_world.h"
#include "game/race_state.h"
#include "game/runners/Facing.h"
#include "game/runners/GlobalCollision.h"

namespace dropline {

namespace {
// Own-frame vectors are (sideways, up, forward); negative forward points away from the wall.
constexpr float kPushOffBack = -11;
constexpr float kPushOffLength = 0.3f;
constexpr float kMinWallDwell = 0.1f;
// Added on each held physics step without scaling by the step time, so ten held steps add 1 unit
// of downward speed.
constexpr eng::Vec3 kHoldBoost{0, -0.1f, -0.015f};
constexpr eng::Vec3 kHoldBoostInFlight{0, -0.05f, -0.015f};
constexpr eng::Vec3 kDeathFall{0, -20, -8.5f};
constexpr double kLandingCheckDelay = 0.5;
constexpr eng::Vec3 kRayLift{0, 1.7f, 0};
constexpr float kRayLength = 8.5f;
constexpr uint32_t kLandingMask = 1u << 8;
constexpr double kEffectSeconds = 2;
constexpr double kScrollDelay = 0.4;
constexpr float kScrollStep = 0.01f;  // per 1/60 s of frame time
}  // namespace

void Test::OnFirstFrame() {
  CmdJump = true;
  Rigi = GetObject().Get<eng::Rigidbody>();
  ScriptcGC = GlobalCollObject ? GlobalCollObject->Get<GlobalCollision>() : nullptr;
  IsOnRespawn = false;
  JumpIsDone = false;
  OnObs = false;
  AnimJumpStart = false;
  TimerHolding = 0;
  for (eng::Material* m : {UpRope, DownRope, RopeLine})
    if (m) m->mainTextureOffset = {0, 0};
}

void Test::OnPhysicsStep() {
  Jump();
  JumpDefault();
}

void Test::OnFrame() {
  LookAtWall();
  OnTheWall();
  LandingCheck();
  // GlobalCollision may latch the flag again while the runner falls dead; left set, it would make
  // JumpDefault zero the vertical speed of the fall.
  if (IsOnRespawn && ScriptcGC) ScriptcGC->OnLeftWall = false;
  if (Race(game()).Loose) {
    // Re-applied every frame so nothing the physics did since can pull the runner out of it.
    IsOnRespawn = true;
    if (ScriptcGC) ScriptcGC->OnLeftWall = false;
    if (Rigi) {
      Rigi->SetUseGravity(false);
      Rigi->SetVelocity(transform().TransformDirection(kDeathFall));
    }
    if (AnimatorThis) AnimatorThis->Play("Death");
  }
}

void Test::Jump() {
  if (game().input().pointerHeld && !IsOnRespawn && !JumpIsDone) {
    if (Rigi) Rigi->SetVelocity(Rigi->Velocity() + transform().TransformDirection(kHoldBoost));
    // Every held step starts its own routine, and each one scrolls the textures once, 0.4 s later,
    // so the scrolling runs on that long after release.
    StartRoutine(Offset());
    // Off the wall both boosts add up, to 0.15 down and 0.03 back per step.
    if (ScriptcGC && !ScriptcGC->OnLeftWall && Rigi)
      Rigi->SetVelocity(Rigi->Velocity() + transform().TransformDirection(kHoldBoostInFlight));
  }
  // A step seen while the hit is unhandled keeps the touch dead until the next clean wall.
  if (OnObs) JumpIsDone = true;
}

void Test::JumpDefault() {
  const float dt = game().FixedDeltaTime();
  // The push-off lasts while TimerHolding is at most 0.3 s. Clearing OnLeftWall in here keeps
  // OnTheWall from zeroing that timer halfway through.
  if (CmdJump && TimerHolding <= kPushOffLength && !IsOnRespawn) {
    timerCMD = 0;
    TimerHolding += dt;
    if (ScriptcGC) ScriptcGC->OnLeftWall = false;
    if (Rigi) {
      // Gravity keeps acting on the vertical speed; only the backward speed is forced.
      float vy = Rigi->Velocity().y;
      Rigi->SetVelocity(transform().TransformDirection({0, vy, kPushOffBack}));
    }
    if (!AnimJumpStart) {
      if (AnimatorThis) AnimatorThis->Play("Jump");
      StartRoutine(Pause());
    }
  }
  if (TimerHolding > kPushOffLength) CmdJump = false;
  if (ScriptcGC && ScriptcGC->OnLeftWall) {
    AnimJumpStart = false;
    timerCMD += dt;
    if (Rigi) {
      eng::Vec3 v = Rigi->Velocity();
      Rigi->SetVelocity(transform().TransformDirection({v.x, 0, v.z}));
    }
    // timerCMD restarts at each push-off, so the runner dwells 0.1 s on a wall before the next
    // one. That push-off also needs TimerHolding back at 0, which OnTheWall sees to in the frame.
    if (timerCMD >= kMinWallDwell) CmdJump = true;
  }
}

void Test::LookAtWall() {
  if (!LeftWallSlot1) return;
  FaceTowards(transform(), LeftWallSlot1->transform().Position());
}

void Test::OnTheWall() {
  if (ScriptcGC && ScriptcGC->OnLeftWall && !OnObs) {
    TimerHolding = 0;
    JumpIsDone = false;
  }
}

void Test::LandingCheck() {
  // FinishJump is asked for on every frame the ray hits, until JumpDefault clears AnimJumpStart on
  // the wall.
  if (!AnimJumpStart || !ThisDummi) return;
  eng::Vec3 origin = ThisDummi->transform().Position() + kRayLift;
  eng::RayHit hit = scene().Physics().Raycast(origin, transform().Forward(), kRayLength, kLandingMask);
  if (hit.hit && !IsOnRespawn && AnimatorThis) AnimatorThis->Play("FinishJump");
}

void Test::OnContactEnter(eng::Collider& other) {
  if (other.Tag() != "Obs") return;
  // Handled in full on every hit, also while already falling dead.
  OnObs = true;
  // Blocks the boost, the push-off and the landing animation. With gravity off, the fall keeps its
  // set speed of 20 down and 8.5 away from the wall.
  IsOnRespawn = true;
  if (ScriptcGC) ScriptcGC->OnLeftWall = false;
  if (Rigi) Rigi->SetUseGravity(false);
  StartRoutine(Stars());
  if (Rigi) Rigi->SetVelocity(transform().TransformDirection(kDeathFall));
  if (AnimatorThis) AnimatorThis->Play("Death");
  Race(game()).CameraToLosser = true;
}

eng::Routine Test::Pause() {
  co_await eng::Wait{kLandingCheckDelay};
  AnimJumpStart = true;
}

eng::Routine Test::Offset() {
  co_await eng::Wait{kScrollDelay};
  const float step = kScrollStep * game().DeltaTime() * 60;
  if (UpRope) UpRope->mainTextureOffset = UpRope->mainTextureOffset - eng::Vec2{step, 0};
  if (DownRope) DownRope->mainTextureOffset = DownRope->mainTextureOffset - eng::Vec2{step, 0};
  if (RopeLine) RopeLine->mainTextureOffset = RopeLine->mainTextureOffset - eng::Vec2{0, step};
}

eng::Routine Test::Stars() {
  if (partical) partical->SetActive(true);
  co_await eng::Wait{kEffectSeconds};
  if (partical) partical->SetActive(false);
}

}  // namespace dropline
