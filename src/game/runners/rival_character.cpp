/*
 * Draws one rival's values on its first frame and hands them to its rigidbody, controller and
 * look-ahead sensor, skipping whichever is absent. The drag is settled before the look-ahead box
 * is placed, because the box's height is the reach times the full-jump drop at that drag.
 */
#include "game/runners/rival_character.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/physics/physics.h"

namespace dropline {

void RivalCharacter::OnFirstFrame() {
  // Always four draws in this order, so the rest of the race's random sequence does not depend
  // on the spans.
  eng::Random& r = game().random();
  drag_ = drag.At(r.Value());
  reach_ = reach.At(r.Value());
  lateness_ = lateness.At(r.Value());
  escape_ = std::clamp(escape.At(r.Value()), 0.0f, 1.0f);

  if (auto* body = GetObject().Get<eng::Rigidbody>()) body->linearDrag = drag_;
  if (RivalController* c = controller.Get()) c->escapeChance = escape_;
  if (LookAheadSensor* s = lookAhead.Get()) {
    s->lateness = lateness_;
    if (auto* box = s->GetObject().Get<eng::BoxCollider>()) box->center.y = -reach_ * FullJumpDropAt(drag_);
  }
}

float RivalCharacter::FullJumpDropAt(float d) const {
  if (fullJumpDrop.empty()) return 0;
  if (fullJumpDrop.size() == 1 || drag.max <= drag.min) return fullJumpDrop.front();
  const float t = std::clamp((d - drag.min) / (drag.max - drag.min), 0.0f, 1.0f);
  const float at = t * static_cast<float>(fullJumpDrop.size() - 1);
  // The cap keeps i + 1 inside the table: with three samples and t = 1, at is 2, i becomes 1 and f
  // is 1, which gives the last sample.
  const size_t i = std::min(static_cast<size_t>(at), fullJumpDrop.size() - 2);
  const float f = at - static_cast<float>(i);
  return fullJumpDrop[i] * (1 - f) + fullJumpDrop[i + 1] * f;
}

}  // namespace dropline
