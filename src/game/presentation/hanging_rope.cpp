/*
 * Rewrites both line points each frame; the top borrows this object's z, so the rope never slants
 * along z.
 */
#include "game/presentation/hanging_rope.h"

namespace dropline {

void HangingRope::OnFirstFrame() { line_ = GetObject().Get<eng::LineRenderer>(); }

void HangingRope::OnFrame() {
  eng::LineRenderer* line = line_.Get();
  if (!line) return;
  const eng::Vec3 p = transform().Position();
  line->SetPosition(0, {anchorX, anchorHeight, p.z});
  line->SetPosition(1, p);
}

}  // namespace dropline
