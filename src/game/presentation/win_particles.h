#pragma once
#include "engine/core/behaviour.h"
#include "engine/render/render.h"

namespace dropline {

// Starts its object's particle effect once the stage is won, and leaves it running.
class WinParticles : public eng::Cloneable<WinParticles, eng::Behaviour> {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(effect_); }

 private:
  eng::Ref<eng::ParticleEffect> effect_;
};

}  // namespace dropline
