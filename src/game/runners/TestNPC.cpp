/*
 * Moves the runner with one velocity kick per jump and lets physics carry it until GlobalCollision
 * latches the next wall. The frame's order matters: the obstruction check chooses a full or light
 * jump while OnLeftWall is still set, then the jump uses that choice and clears the flag. Wall
 * time re-arms the jump, and a second timer frees a runner that makes no headway along x. An
 * obstacle contact ends in death or an escape kick unless the grace flag NoCollision is set.
 */
#include "game/runners/TestNPC.h"

#include "engine/core/game.h"
#include "engine/physics/physics_world.h"
#include "game/runners/Facing.h"
#include "game/runners/GlobalCollision.h"
#include "game/runners/TriggerObs.h"

namespace dropline {

namespace {
// Own-frame vectors are (sideways, up, forward); negative forward points away from the wall.
constexpr float kFullJumpDown = -10.5f;
constexpr float kLightJumpDown = -2.7f;
constexpr float kJumpBack = -15.5f;
constexpr eng::Vec3 kEscape{0, -12, -15.5f};
constexpr eng::Vec3 kDeathFall{0, -20, -8.5f};
constexpr float kWallTimePerJump = 0.7f;
constexpr float kHoldingLimit = 0.3f;
constexpr double kLandingCheckDelay = 0.5;
constexpr float kRayLength = 8;
constexpr uint32_t kLandingMask = 1u << 8;
constexpr float kStuckSpeedX = -1;
constexpr float kStuckLimit = 4.5f;
constexpr double kColliderOffSeconds = 0.2;
constexpr double kGraceAfterColliderSeconds = 5;
constexpr double kStuckResetDelay = 0.3;
constexpr double kEffectSeconds = 1;
constexpr int kRunnerLayer = 0;
constexpr int kRivalIgnoredLayer = 12;
}  // namespace

void TestNPC::OnFirstFrame() {
  Rigi = GetObject().Get<eng::Rigidbody>();
  // Switched off on the scene's physics, not on this runner, so it holds for all objects on layers
  // 0 and 12.
  scene().Physics().SetLayerCollision(kRunnerLayer, kRivalIgnoredLayer, false);
  ScriptcGC = GlobalCollObject ? GlobalCollObject->Get<GlobalCollision>() : nullptr;
  TimerHolding = 0;
  CmdMoveJump = false;
  OnObs = false;
  NoCollision = false;
  CmdJump = true;
  ThisCapsul = GetObject().Get<eng::CapsuleCollider>();
}

void TestNPC::OnFrame() {
  LookAtWall();
  CheckObstruction();
  JumpDefault();
  OnTheWall();
  LandingCheck();
  if (NoCollision) CmdMoveJump = true;
  Stack();
}

void TestNPC::LookAtWall() {
  if (!LeftWallSlot1) return;
  FaceTowards(transform(), LeftWallSlot1->transform().Position());
}

void TestNPC::CheckObstruction() {
  const bool onWall = ScriptcGC && ScriptcGC->OnLeftWall;
  const bool clearAhead = ScriptTO && ScriptTO->NoObs;
  const bool blockedAhead = ScriptTO && !ScriptTO->NoObs;
  // Outside grace the choice changes only on a wall and with a ScriptTO; otherwise the last one
  // stands.
  if ((clearAhead && onWall) || NoCollision) CmdMoveJump = true;
  if (blockedAhead && onWall && !NoCollision) CmdMoveJump = false;
}

void TestNPC::JumpDefault() {
  const float dt = game().DeltaTime();
  if (CmdJump && !IsOnRespawn && ScriptcGC && ScriptcGC->OnLeftWall) {
    // Both jumps go back at 15.5, so the choice alters only the descent: 10.5 down for a full
    // jump, 2.7 for a light one.
    const float vy = CmdMoveJump ? kFullJumpDown : kLightJumpDown;
    Timer = 0;
    TimerHolding += dt;
    ScriptcGC->OnLeftWall = false;
    if (Rigi) Rigi->SetVelocity(transform().TransformDirection({0, vy, kJumpBack}));
    if (!AnimJumpStart) {
      if (AnimatorThis) AnimatorThis->Play("Jump");
      StartRoutine(Pause());
    }
    CmdJump = false;
  }
  if (TimerHolding > kHoldingLimit) CmdJump = false;
  if (ScriptcGC && ScriptcGC->OnLeftWall) {
    // The sum runs across walls: only re-arming zeroes it.
    AnimJumpStart = false;
    timerCMD += dt;
    // CmdJump starts true, so the first wall is left at once; later jumps wait for 0.7 s of wall
    // time, about 42 frames at 60 a second.
    if (timerCMD >= kWallTimePerJump) {
      CmdJump = true;
      timerCMD = 0;
    } else {
      CmdJump = false;
    }
  }
}

void TestNPC::OnTheWall() {
  if (ScriptcGC && ScriptcGC->OnLeftWall) TimerHolding = 0;
}

void TestNPC::LandingCheck() {
  if (!AnimJumpStart) return;
  eng::RayHit hit = scene().Physics().Raycast(transform().Position(), transform().Forward(), kRayLength, kLandingMask);
  if (hit.hit && !IsOnRespawn && AnimatorThis) AnimatorThis->Play("FinishJump");
}

void TestNPC::Stack() {
  if (!Rigi) return;
  // This is world x, and only motion toward negative x counts as progress: -5 passes, while 0 or 3
  // adds to Timer. Passing does not zero Timer; a jump or StackTime does.
  if (Rigi->Velocity().x <= kStuckSpeedX) return;
  Timer += game().DeltaTime();
  if (Timer <= kStuckLimit) return;
  // Thrown into a full jump with the collider off, so whatever holds it cannot catch it again.
  // Timer stays above the limit until StackTime fires, so this repeats on every frame that
  // still fails the speed test.
  Rigi->SetVelocity({0, 0, 0});
  if (ThisCapsul) ThisCapsul->SetEnabled(false);
  Rigi->SetVelocity(transform().TransformDirection({0, kFullJumpDown, kJumpBack}));
  NoCollision = true;
  if (ScriptcGC) ScriptcGC->OBS = false;
  ++unsticks_;
  StartRoutine(NoCollis());
  StartRoutine(StackTime());
}

void TestNPC::OnContactEnter(eng::Collider& other) {
  if (other.Tag() != "Obs") return;
  if (NoCollision) return;
  // Drawn only when enabled, so a fatal-only rival leaves the shared random sequence alone.
  if (escapeChance > 0 && game().random().Value() < escapeChance) {
    // An escape returns before any death state is set, so gravity and the jump cycle go on.
    if (Rigi) Rigi->SetVelocity(transform().TransformDirection(kEscape));
    return;
  }
  StartRoutine(NoCollis());
  OnObs = true;
  // Stops new jumps and the landing animation; gravity goes off below so that the fall holds its
  // set velocity.
  IsOnRespawn = true;
  if (ScriptcGC) ScriptcGC->OnLeftWall = false;
  if (Rigi) Rigi->SetUseGravity(false);
  StartRoutine(Stars());
  if (Rigi) Rigi->SetVelocity(transform().TransformDirection(kDeathFall));
  if (AnimatorThis) AnimatorThis->Play("Death");
}

// After a launch by Stack the collider returns at 0.2 s but NoCollision holds until 5.2 s, so
// obstacle contacts in between are still ignored.
eng::Routine TestNPC::NoCollis() {
  co_await eng::Wait{kColliderOffSeconds};
  if (ThisCapsul) ThisCapsul->SetEnabled(true);
  co_await eng::Wait{kGraceAfterColliderSeconds};
  NoCollision = false;
}

eng::Routine TestNPC::StackTime() {
  co_await eng::Wait{kStuckResetDelay};
  Timer = 0;
}

eng::Routine TestNPC::Pause() {
  co_await eng::Wait{kLandingCheckDelay};
  AnimJumpStart = true;
}

eng::Routine TestNPC::Stars() {
  if (partical) partical->SetActive(true);
  co_await eng::Wait{kEffectSeconds};
  if (partical) partical->SetActive(false);
}

}  // namespace dropline
