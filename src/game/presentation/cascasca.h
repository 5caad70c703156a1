#pragma once
#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"

namespace dropline {

// Keeps its object's default clip looping for as long as the object is shown.
class cascasca : public eng::Cloneable<cascasca, eng::Behaviour> {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(anim); }

 private:
  eng::Ref<eng::ClipPlayer> anim;
};

}  // namespace dropline
