#pragma once
// How the renderer draws an object: as a jointed figure where it has an enabled figure look,
// else as the solid its enabled mesh renderer names. An animation controller alone (a marker's
// bob) makes no figure.
#include "engine/render/figure.h"
#include "engine/render/render.h"

namespace dropline {

enum class DrawKind { None, Solid, Figure };

inline DrawKind DrawKindOf(const eng::MeshRenderer* mesh, const eng::FigureLook* figure) {
  if (figure && figure->Enabled()) return DrawKind::Figure;
  return mesh && mesh->Enabled() ? DrawKind::Solid : DrawKind::None;
}

// A small thing (a climber, a marker) that comes this close to the camera would fill the
// screen; a knocked-off climber flies that way. Large parts of the course are always drawn.
inline constexpr float kNearestSmallThing = 6;  // view depth, world units
inline constexpr float kSmallThingRadius = 2;   // bounding radius below which a thing is small

inline bool TooNearToDraw(float depth, float radius) {
  return radius < kSmallThingRadius && depth < kNearestSmallThing;
}

}  // namespace dropline
