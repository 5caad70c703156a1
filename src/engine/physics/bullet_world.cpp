#include "engine/physics/bullet_world.h"

#include "engine/physics/world_records.h"

namespace eng {

namespace {

// Friction and restitution combine as the mean of both sides, so one side's value alone
// already changes a contact (Bullet multiplies by default, where a frictionless wall would
// cancel any runner friction).
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

void BulletWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;  // resting static colliders
    if (o->getUserIndex() == kColliderObject) {
      // Only followers are marked, and they never rest.
      auto* r = static_cast<ColliderRec*>(o->getUserPointer());
      const bool fresh = r->boundsFresh && r->boundsPose == o->getWorldTransform();
      r->boundsFresh = false;
      if (fresh) continue;
    }
    updateSingleAabb(o);
  }
}

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, written
// through when made: 4 MiB resident for every world. A race of ours holds under 30 manifolds at
// a time, and past its pools Bullet takes memory from the heap, with the same results.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

void UseMeanMaterials() {
  gCalculateCombinedFrictionCallback = &MeanFriction;
  gCalculateCombinedRestitutionCallback = &MeanRestitution;
}

}  // namespace eng
