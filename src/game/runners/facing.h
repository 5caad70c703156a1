#pragma once
#include "engine/core/object.h"

namespace dropline {

// Turns a runner about the vertical axis toward a point, so its own up stays world up and the
// own-frame velocities keep their meaning. A runner standing exactly over the point has no
// horizontal direction to face: it keeps its rotation instead of snapping to identity.
inline void FaceTowards(eng::Transform& self, eng::Vec3 point) {
  eng::Vec3 pos = self.Position();
  eng::Vec3 dir{point.x - pos.x, 0, point.z - pos.z};
  if (dir.Length() <= 1e-6f) return;
  self.SetRotation(eng::Quat::LookRotation(dir));
}

}  // namespace dropline
