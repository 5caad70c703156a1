/*
 * Folds an element's nested local transforms into one centre, size and scale on the canvas.
 */
#include "engine/ui/ui.h"

namespace eng {

CanvasRect ComputeCanvasRect(const Object& element) {
  // Walk up to the canvas, composing scale and offset.
  Vec2 centre{0, 0};
  Vec2 scale{1, 1};
  for (const Object* o = &element; o && !o->Get<Canvas>(); o = o->Parent()) {
    Vec3 p = o->transform().LocalPosition();
    Vec3 s = o->transform().LocalScale();
    // Scale first, then shift: a child at 10 under a parent at 100 with scale 2 lands at 120.
    centre = Vec2{centre.x * s.x + p.x, centre.y * s.y + p.y};
    scale = Vec2{scale.x * s.x, scale.y * s.y};
  }
  Vec2 size{0, 0};
  if (auto* r = element.Get<UiRect>()) size = r->size;
  return {centre, {size.x * scale.x, size.y * scale.y}, scale};
}

}  // namespace eng
