#pragma once
#include "engine/core/behaviour.h"
#include "engine/render/render.h"

namespace dropline {

// Keeps its object's line running from this object straight up to an anchor height on the
// wall: the rope a climber hangs on, for climbers that have no guide lines of their own.
class HangingRope : public eng::Cloneable<HangingRope, eng::Behaviour> {
 public:
  float anchorHeight = 0;  // world height of the rope's top
  float anchorX = 0;       // world x of the rope's top: the wall

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  eng::Ref<eng::LineRenderer> line_;
};

}  // namespace dropline
