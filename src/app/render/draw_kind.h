#pragma once
// How the renderer draws an object's solid: as the mesh it names, or as a jointed figure posed
// from its animation state. Only renderers marked as figures are figures; an animation
// controller alone (a marker's bob) does not make one.
#include "engine/render/render.h"

namespace dropline {

enum class DrawKind { None, Solid, Figure };

inline DrawKind DrawKindOf(const eng::MeshRenderer* mesh) {
  if (!mesh || !mesh->Enabled()) return DrawKind::None;
  return mesh->figure ? DrawKind::Figure : DrawKind::Solid;
}

// A small thing (a climber, a marker) that comes this close to the camera would fill the
// screen; a knocked-off climber flies that way. Large parts of the course are always drawn.
inline constexpr float kNearestSmallThing = 6;  // view depth, world units
inline constexpr float kSmallThingRadius = 2;   // bounding radius below which a thing is small

inline bool TooNearToDraw(float depth, float radius) {
  return radius < kSmallThingRadius && depth < kNearestSmallThing;
}

}  // namespace dropline
