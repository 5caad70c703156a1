#include "game/level/WeightBlock.h"

namespace dropline {

void WeightBlock::OnFirstFrame() {
  SegmentHere = false;
  // Case matters: "Segment" is not a segment.
  if (GetObject().Name().find("segment") != std::string::npos) SegmentHere = true;
}

}  // namespace dropline
