#include "game/level/segment_weight.h"

namespace dropline {

void SegmentWeight::OnFirstFrame() {
  isSegment = false;
  // Case matters: "Segment" is not a segment.
  if (GetObject().Name().find("segment") != std::string::npos) isSegment = true;
}

}  // namespace dropline
