// Rays against the world as of the last step, brought up to date first when something changed.
#include <algorithm>

#include "engine/physics/world_impl.h"

namespace eng {

namespace {

// The nearest live collider on the mask's layers.
struct RayCallback : btCollisionWorld::RayResultCallback {
  explicit RayCallback(uint32_t m) : mask(m) {}
  uint32_t mask;
  ColliderRec* best = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderObject)
      return (mask >> static_cast<const ColliderRec*>(o->getUserPointer())->layer) & 1u;
    // A body's parts are tested one by one; a body with none on the mask's layers is passed by.
    const auto& parts = static_cast<const BodyRec*>(o->getUserPointer())->parts;
    return std::any_of(parts.begin(), parts.end(), [&](const ColliderRec* p) { return (mask >> p->layer) & 1u; });
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = ResolveCollider(r.m_collisionObject, index);
    if (!rec || !rec->c || !((mask >> rec->layer) & 1u) || !ColliderLive(*rec->c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = rec;
    return r.m_hitFraction;
  }
};

}  // namespace

RayHit PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float length, uint32_t layerMask) const {
  RayHit hit;
  Vec3 dir = direction.Normalized();
  if (length <= 0 || dir == Vec3{}) return hit;
  Impl& w = *impl_;
  if (w.needsSync) {
    w.gravity = gravity;
    w.Sync(0, false);
  }
  w.RefreshFollowerBounds(layerMask);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb(layerMask);
  w.world.rayTest(from, to, cb);
  if (!cb.best) return hit;
  hit.hit = true;
  hit.collider = cb.best->c;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  return hit;
}

}  // namespace eng
