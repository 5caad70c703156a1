#pragma once
#include <cstdint>
#include <cstring>

#include "engine/core/object.h"

namespace dropline {

// The last turn worked out, by the bits of the direction it faced. Frames without a physics step
// leave a runner where it was, so its direction to the point is the same to the bit, and so is
// the turn. The rotation is set again all the same: setting the pose is what the physics reads.
struct FacingMemo {
  uint32_t x = 0, z = 0;
  bool valid = false;
  eng::Quat rotation;
};

// Turns a runner about the vertical axis toward a point, so its own up stays world up and the
// own-frame velocities keep their meaning. A runner standing exactly over the point has no
// horizontal direction to face: it keeps its rotation instead of snapping to identity.
inline void FaceTowards(eng::Transform& self, eng::Vec3 point, FacingMemo& memo) {
  eng::Vec3 pos = self.Position();
  eng::Vec3 dir{point.x - pos.x, 0, point.z - pos.z};
  if (dir.Length() <= 1e-6f) return;
  // Copied, not bit_cast: the browser build's standard library lacks it.
  uint32_t x = 0, z = 0;
  std::memcpy(&x, &dir.x, sizeof x);
  std::memcpy(&z, &dir.z, sizeof z);
  if (!memo.valid || memo.x != x || memo.z != z) memo = {x, z, true, eng::Quat::LookRotation(dir)};
  self.SetRotation(memo.rotation);
}

}  // namespace dropline
