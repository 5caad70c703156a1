#include "engine/physics/trigger_sphere_box.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace eng {

namespace {

// Bullet's convex algorithm for the pair, with a quick way out when the two are clearly apart.
class TriggerSphereBoxAlgorithm : public btConvexConvexAlgorithm {
 public:
  TriggerSphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                            const btCollisionObjectWrapper* b, const btConvexConvexAlgorithm::CreateFunc& convex)
      : btConvexConvexAlgorithm(info.m_manifold, info, a, b, convex.m_pdSolver, convex.m_numPerturbationIterations,
                                convex.m_minimumPointsPerturbationThreshold) {}

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    // The first test makes the contact list, as Bullet's own first test does.
    if (const btPersistentManifold* m = getManifold(); m && Beyond(a, b, ReachOf(*m, *out))) {
      // What the convex test does when it finds nothing in reach: keep the list, refresh its points.
      out->setPersistentManifold(const_cast<btPersistentManifold*>(m));
      out->refreshContactPoints();
      return;
    }
    btConvexConvexAlgorithm::processCollision(a, b, info, out);
  }

 private:
  // A point farther than this is dropped by the contact list itself.
  static btScalar ReachOf(const btPersistentManifold& m, const btManifoldResult& out) {
    return m.getContactBreakingThreshold() + std::fmax(btScalar(0), out.m_closestPointDistanceThreshold);
  }

  static bool Beyond(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btScalar reach) {
    if (a->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) std::swap(a, b);
    if (a->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        b->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
      return false;
    return SphereBoxBeyond(*static_cast<const btSphereShape*>(a->getCollisionShape()), a->getWorldTransform(),
                           *static_cast<const btBoxShape*>(b->getCollisionShape()), b->getWorldTransform(), reach);
  }
};

bool Trigger(const btCollisionObjectWrapper* w) { return !w->getCollisionObject()->hasContactResponse(); }

}  // namespace

btScalar SphereBoxGap(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                      const btTransform& boxPose) {
  const btVector3 p = boxPose.invXform(spherePose.getOrigin());
  const btVector3& e = box.getHalfExtentsWithoutMargin();
  const btVector3 q(btClamped(p.x(), -e.x(), e.x()), btClamped(p.y(), -e.y(), e.y()), btClamped(p.z(), -e.z(), e.z()));
  return (p - q).length() - sphere.getRadius() - box.getMargin();
}

bool SphereBoxBeyond(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                     const btTransform& boxPose, btScalar reach) {
  // The convex test's distance is that of points on the two shapes, so it is never below the true
  // gap by more than its rounding, which grows with the coordinates it works in.
  const btVector3 d = spherePose.getOrigin() - boxPose.getOrigin();
  const btVector3& e = box.getHalfExtentsWithoutMargin();
  const btScalar size = std::fabs(d.x()) + std::fabs(d.y()) + std::fabs(d.z()) + e.x() + e.y() + e.z() +
                        sphere.getRadius() + box.getMargin();
  const btScalar slack = btScalar(1e-3) + btScalar(1e-5) * size;
  return SphereBoxGap(sphere, spherePose, box, boxPose) > reach + slack;
}

btCollisionAlgorithm* TriggerSphereBoxCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                           const btCollisionObjectWrapper* a,
                                                                           const btCollisionObjectWrapper* b) {
  // A solid pair feeds the solver, and a shared contact list (a compound's child) is refreshed by
  // its owner: both keep Bullet's algorithm untouched.
  if (info.m_manifold || !(Trigger(a) || Trigger(b))) return convex_.CreateCollisionAlgorithm(info, a, b);
  void* mem = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerSphereBoxAlgorithm));
  return new (mem) TriggerSphereBoxAlgorithm(info, a, b, convex_);
}

bool UseTriggerSphereBox(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                         std::unique_ptr<TriggerSphereBoxCreateFunc>& holder) {
  auto* convex = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
      config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
  if (!convex || convex != config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE))
    return false;
  holder = std::make_unique<TriggerSphereBoxCreateFunc>(*convex);
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, holder.get());
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, holder.get());
  return true;
}

}  // namespace eng
