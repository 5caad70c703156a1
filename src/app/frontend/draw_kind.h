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

}  // namespace dropline
