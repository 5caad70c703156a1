#pragma once
#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/render/render.h"
#include "engine/services/audio.h"
#include "game/presentation/feedback_flags.h"
#include "game/runners/climber.h"

namespace dropline {

// What a hold looks and sounds like on the player's climber, from the frame the press arrives:
// the slide pose, sparks running off the rope and the rope's hiss; a release ends all three.
class HoldFeedback : public eng::Cloneable<HoldFeedback, eng::Behaviour> {
 public:
  eng::Ref<Climber> climber;
  eng::Ref<eng::AnimationController> animator;
  eng::Ref<eng::ParticleEffect> slideParticles;

  ~HoldFeedback() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(climber);
    r(animator);
    r(slideParticles);
  }

  // The animator flag the renderer draws the slide pose from.
  static constexpr const char* kSlideFlag = feedback_flags::kSlide;
  bool Sliding() const { return sliding_; }

 private:
  bool ShouldSlide();
  void Show(bool on);

  bool sliding_ = false;
  eng::Audio* hissOn_ = nullptr;  // the service the hiss loop was started on, to stop it at the end
};

}  // namespace dropline
