#pragma once
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace eng {
class Scene;
class Object;
}  // namespace eng

namespace dropline {

// The poses along an object's parent chain: any pose set on the chain, or a new chain, changes it.
struct PoseStamp {
  uint64_t poses = 0;  // sum of the pose versions, which only grow
  uint64_t chain = 0;  // the objects on the chain
  uint64_t parts = 0;  // their components, which are only ever added (a body joining shows here)
  static PoseStamp Of(const eng::Object& o);
  friend bool operator==(const PoseStamp&, const PoseStamp&) = default;
};

// A landing check's ray toward the wall, cast every frame while the check is armed. The wall and
// the blocks on it stand still, so a ray that plainly crosses a face of the static box the last
// cast hit (from outside, through the face well inside its edges, well before the ray ends) hits
// again; only the other rays need the physics world, whose Bullet query costs a hundred times more.
class WallRay {
 public:
  // Whether a ray of the physics world would hit a collider of the mask.
  bool Hits(eng::Scene& scene, eng::Vec3 origin, eng::Vec3 direction, float length, uint32_t layerMask);
  // Rays sent to the physics world so far; the others were answered from the remembered box.
  int Casts() const { return casts_; }

 private:
  bool StillHitsBox(eng::Vec3 origin, eng::Vec3 dir, float length, uint32_t layerMask) const;
  void Remember(const eng::RayHit& hit);

  eng::Ref<eng::BoxCollider> box_;
  // What the box was when it was hit: unchanged, the box in the physics world is this one.
  PoseStamp stamp_;
  int layer_ = 0;
  eng::Vec3 size_{}, center_{};
  // The box in the world: its centre, the turn from world into its own frame, half its extents.
  eng::Vec3 worldCenter_{};
  eng::Quat toBox_{};
  eng::Vec3 half_{};
  int casts_ = 0;
};

}  // namespace dropline
