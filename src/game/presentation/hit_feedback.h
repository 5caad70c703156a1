#pragma once
#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/render/render.h"
#include "game/presentation/feedback_flags.h"
#include "game/runners/climber.h"

namespace dropline {

// What an obstacle hit looks and sounds like on the player's climber: a flash on the figure, a
// burst at the point of contact, a short shake of the view and the hit sound; a chime when it
// comes back. The shake goes to the camera's view offset only, so the camera's own position, and
// with it the follow, is untouched.
class HitFeedback : public eng::Cloneable<HitFeedback, eng::Behaviour> {
 public:
  eng::Ref<Climber> climber;
  eng::Ref<eng::AnimationController> animator;
  eng::Ref<eng::Object> burst;  // a child with a one-shot particle effect

  void OnContactEnter(eng::Collider& other) override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(climber);
    r(animator);
    r(burst);
  }

  static constexpr const char* kFlashFlag = feedback_flags::kFlash;
  static constexpr float kFlashSeconds = 0.25f;
  static constexpr float kShakeSeconds = 0.35f;
  static constexpr float kShakeAmplitude = 0.35f;  // world units at the start, fading to none

 private:
  void Hit(eng::Vec3 at);
  void UpdateShake(float dt);
  eng::Routine EndFlash();

  bool wasDead_ = false;
  float shakeLeft_ = 0;
  float shakeTime_ = 0;
};

}  // namespace dropline
