#pragma once
#include "game/runners/climber.h"
#include "game/runners/look_ahead_sensor.h"

namespace dropline {

// A rival's runner controller: jumps from the wall at a fixed rhythm, a full jump when its
// look-ahead is clear and a light one when it is not, and frees itself when it gets stuck.
class RivalController : public eng::Cloneable<RivalController, Climber> {
 public:
  eng::Ref<LookAheadSensor> lookAhead;
  // Chance in [0, 1] that an obstacle contact becomes an escape instead of a death; 0 keeps
  // every contact fatal.
  float escapeChance = 0;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnContactEnter(eng::Collider& other) override;
  void RemapRefs(const eng::RefRemap& r) override {
    Climber::RemapRefs(r);
    r(lookAhead);
  }

  // Read-only views for tests and the simulator.
  bool FullJumpNext() const { return fullJump_; }
  bool InGrace() const { return graceful_; }
  bool PushOffArmed() const { return jumpArmed_; }
  float StuckTime() const { return stuckTime_; }
  int Unsticks() const { return unsticks_; }

 private:
  void CheckObstruction();
  void Jump();
  void ResetOnWall();
  void CheckLanding();
  void FreeIfStuck();
  eng::Routine ColliderOffThenGrace();
  eng::Routine ResetStuckTime();

  eng::Ref<eng::CapsuleCollider> capsule_;
  bool jumpArmed_ = true;
  bool fullJump_ = false;
  float jumpTime_ = 0;
  float wallTime_ = 0;
  float stuckTime_ = 0;
  bool graceful_ = false;  // no collider for a moment, then no deaths for a while
  int unsticks_ = 0;
};

}  // namespace dropline
