#pragma once
// Which pairs meet: the broadphase pairs only colliders of different bodies (or a body and a
// static collider) on layers that collide, and the contact pass leaves out overlaps that no side
// listens to. For the physics world's files only.
#include <cstdint>

#include "engine/physics/world_records.h"

namespace eng {

class PairFilter : public btOverlapFilterCallback {
 public:
  PairFilter();  // every layer meets every layer

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

  uint32_t layerMask[32];  // bit b of layerMask[a]: layers a and b collide
};

// Neither side hears the other: a trigger with a tag list cares only about colliders tagged from it.
bool Unheard(const ColliderRec& a, const ColliderRec& b);

// The dispatcher's near callback: Bullet's own, minus collider pairs that are unheard.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

}  // namespace eng
