#pragma once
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
  eng::Routine ScrollRopes();

  bool pushOffArmed_ = true;
  float pushOffTime_ = 0;
  float wallTime_ = 0;
  bool holdSpent_ = false;
};

}  // namespace dropline
