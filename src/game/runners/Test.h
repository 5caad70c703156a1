/*
 * Declares a runner controller that works in two halves: the physics step sets velocities, the
 * frame turns the runner and resets timers. GlobalCollObject must hold its sensor before the first
 * frame, because the lookup is made once; without a sensor the runner pushes off a single time and
 * CmdJump is not armed again.
 */
#pragma once
#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

namespace dropline {

class GlobalCollision;

// The player's runner controller.
class Test : public eng::Cloneable<Test, eng::Behaviour> {
 public:
  eng::Ref<eng::Object> LeftWallSlot1;
  eng::Ref<eng::Object> GlobalCollObject;
  bool OnObs = false;
  bool IsOnRespawn = false;
  eng::Ref<eng::AnimationController> AnimatorThis;
  eng::Ref<eng::Object> ThisDummi;
  eng::Ref<eng::Object> partical;
  eng::Material* UpRope = nullptr;
  eng::Material* DownRope = nullptr;
  eng::Material* RopeLine = nullptr;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnContactEnter(eng::Collider& other) override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(LeftWallSlot1);
    r(GlobalCollObject);
    r(AnimatorThis);
    r(ThisDummi);
    r(partical);
  }

  // Read-only views for tests and the simulator.
  bool CmdJumpArmed() const { return CmdJump; }
  bool JumpDone() const { return JumpIsDone; }
  float HoldingTime() const { return TimerHolding; }

 private:
  void Jump();
  void JumpDefault();
  void LookAtWall();
  void OnTheWall();
  void LandingCheck();
  eng::Routine Pause();
  eng::Routine Offset();
  eng::Routine Stars();

  eng::Ref<GlobalCollision> ScriptcGC;
  eng::Ref<eng::Rigidbody> Rigi;
  bool CmdJump = true;
  // Seconds of push-off since the last wall; above 0.3 it disarms CmdJump.
  float TimerHolding = 0;
  // Seconds on the present wall, zeroed by each push-off step.
  float timerCMD = 0;
  bool JumpIsDone = false;
  bool AnimJumpStart = false;
};

}  // namespace dropline
