#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Selection weight of a course segment template.
class SegmentWeight : public eng::Cloneable<SegmentWeight, eng::Behaviour> {
 public:
  float weight = 1;
  bool isSegment = false;
  void OnFirstFrame() override;
};

}  // namespace dropline
