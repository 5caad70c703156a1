#pragma once
#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"

namespace dropline {

// Keeps its object's default clip looping for as long as the object is shown.
class LoopingClip : public eng::Cloneable<LoopingClip, eng::Behaviour> {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(clip_); }

 private:
  eng::Ref<eng::ClipPlayer> clip_;
};

}  // namespace dropline
