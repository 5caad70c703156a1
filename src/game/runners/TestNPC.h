/*
 * Declares a runner controller that steers itself from two sensors: GlobalCollision tells it when
 * it is on a wall, TriggerObs whether the way ahead is free. Jumps are decided in OnFrame, so the
 * timers below add up frame time.
 */
#pragma once
#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"
#include "game/runners/TriggerObs.h"

namespace dropline {

class GlobalCollision;

// A rival's runner controller.
class TestNPC : public eng::Cloneable<TestNPC, eng::Behaviour> {
 public:
  eng::Ref<eng::Object> LeftWallSlot1;
  eng::Ref<eng::Object> GlobalCollObject;
  // With none set, jumps stay light until Stack first sets NoCollision.
  eng::Ref<TriggerObs> ScriptTO;
  bool OnObs = false;
  bool IsOnRespawn = false;
  eng::Ref<eng::AnimationController> AnimatorThis;
  eng::Ref<eng::Object> partical;
  // Chance in [0, 1] that an obstacle contact becomes an escape instead of a death; 0 keeps
  // every contact fatal.
  float escapeChance = 0;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnContactEnter(eng::Collider& other) override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(LeftWallSlot1);
    r(GlobalCollObject);
    r(ScriptTO);
    r(AnimatorThis);
    r(partical);
  }

  // Read-only views for tests and the simulator.
  bool FullJumpNext() const { return CmdMoveJump; }
  bool InGrace() const { return NoCollision; }
  bool CmdJumpArmed() const { return CmdJump; }
  float StuckTime() const { return Timer; }
  int Unsticks() const { return unsticks_; }

 private:
  void LookAtWall();
  void CheckObstruction();
  void JumpDefault();
  void OnTheWall();
  void LandingCheck();
  void Stack();
  eng::Routine NoCollis();
  eng::Routine StackTime();
  eng::Routine Pause();
  eng::Routine Stars();

  eng::Ref<GlobalCollision> ScriptcGC;
  eng::Ref<eng::Rigidbody> Rigi;
  eng::Ref<eng::CapsuleCollider> ThisCapsul;
  bool CmdJump = true;
  bool CmdMoveJump = false;
  float TimerHolding = 0;
  float timerCMD = 0;
  // Seconds spent below the required speed since the last jump; above 4.5 Stack steps in.
  float Timer = 0;
  // While set, obstacle contacts are ignored and each jump is a full one.
  bool NoCollision = false;
  bool AnimJumpStart = false;
  // Counts launching frames, so one stuck spell can add more than one.
  int unsticks_ = 0;
};

}  // namespace dropline
