#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Selection weight of a course segment template.
class WeightBlock : public eng::Cloneable<WeightBlock, eng::Behaviour> {
 public:
  float Weight = 1;
  bool SegmentHere = false;
  void OnFirstFrame() override;
};

}  // namespace dropline
