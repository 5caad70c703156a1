#pragma once
#include <deque>

#include "engine/render/render.h"
#include "game/runners/climber.h"

namespace dropline {

// The player's runner controller: pushes off at every wall contact, and while the pointer is held
// drops faster and scrolls the rope textures.
class PlayerController : public eng::Cloneable<PlayerController, Climber> {
 public:
  eng::Ref<eng::Object> feet;  // the landing ray starts above this point
  eng::Material* ropeUpMaterial = nullptr;
  eng::Material* ropeDownMaterial = nullptr;
  eng::Material* strapMaterial = nullptr;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnContactEnter(eng::Collider& other) override;
  void RemapRefs(const eng::RefRemap& r) override {
    Climber::RemapRefs(r);
    r(feet);
  }

  // Read-only views for tests and the simulator.
  bool PushOffArmed() const { return pushOffArmed_; }
  bool HoldSpent() const { return holdSpent_; }
  float PushOffTime() const { return pushOffTime_; }

 private:
  void ApplyHold();
  void PushOff();
  void ResetOnWall();
  void CheckLanding();
  // Every physics step of a hold scrolls the ropes once, a while later: the times are queued and
  // one routine works through them, instead of a routine for each step.
  void QueueRopeScroll();
  eng::Routine ScrollRopes();
  void ScrollRopesOnce();

  // Game times, earliest first. A copy starts with none: the routine working through them stays
  // with the original.
  struct ScrollQueue {
    std::deque<double> due;
    ScrollQueue() = default;
    ScrollQueue(const ScrollQueue&) {}
  };
  ScrollQueue scrolls_;
  bool pushOffArmed_ = true;
  float pushOffTime_ = 0;
  float wallTime_ = 0;
  bool holdSpent_ = false;
};

}  // namespace dropline
