#include "engine/physics/trigger_sphere_box.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace eng {

namespace {

// The longest boxes checked to agree with the convex test: a wall 270 m tall and 56 m wide.
constexpr btScalar kLongestHalfExtent = 150;

// The sphere's centre in the box's frame, the nearest point to it of the box shrunk by its margin,
// and the distance between the two.
struct CoreClosest {
  btVector3 local, nearest;
  btScalar distance;
};

CoreClosest ClosestOnCore(const btTransform& spherePose, const btBoxShape& box, const btTransform& boxPose) {
  const btVector3 p = boxPose.invXform(spherePose.getOrigin());
  const btVector3& e = box.getHalfExtentsWithoutMargin();
  const btVector3 q(btClamped(p.x(), -e.x(), e.x()), btClamped(p.y(), -e.y(), e.y()), btClamped(p.z(), -e.z(), e.z()));
  return {p, q, (p - q).length()};
}

// Bullet's convex algorithm for the pair, with quick answers where its own answer is plain.
class TriggerSphereBoxAlgorithm : public btConvexConvexAlgorithm {
 public:
  TriggerSphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                            const btCollisionObjectWrapper* b, const btConvexConvexAlgorithm::CreateFunc& convex)
      : btConvexConvexAlgorithm(info.m_manifold, info, a, b, convex.m_pdSolver, convex.m_numPerturbationIterations,
                                convex.m_minimumPointsPerturbationThreshold) {}

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    // The first test makes the contact list, as Bullet's own first test does.
    const btPersistentManifold* m = getManifold();
    if (m && Quick(a, b, const_cast<btPersistentManifold*>(m), out)) return;
    btConvexConvexAlgorithm::processCollision(a, b, info, out);
  }

 private:
  // Answers the pair without the convex test where its answer is plain: clearly out of reach, no
  // point; clearly in reach with the sphere's centre well outside the box, the one closest point.
  static bool Quick(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btPersistentManifold* m,
                    btManifoldResult* out) {
    const bool sphereFirst = a->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* sw = sphereFirst ? a : b;
    const btCollisionObjectWrapper* bw = sphereFirst ? b : a;
    if (sw->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        bw->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
      return false;
    const auto& sphere = *static_cast<const btSphereShape*>(sw->getCollisionShape());
    const auto& box = *static_cast<const btBoxShape*>(bw->getCollisionShape());
    const btTransform& sp = sw->getWorldTransform();
    const btTransform& bp = bw->getWorldTransform();
    const btScalar reach =
        m->getContactBreakingThreshold() + std::fmax(btScalar(0), out->m_closestPointDistanceThreshold);
    const btScalar slack = SphereBoxSlack(sphere, sp, box, bp);
    // On a long box the convex test's own rounding gains and loses contacts (an 800 m box errs
    // about one step in twenty): there only it can say what it says.
    const btVector3& e = box.getHalfExtentsWithoutMargin();
    if (e[e.maxAxis()] > kLongestHalfExtent) return false;
    const auto [local, q, core] = ClosestOnCore(sp, box, bp);
    const btScalar gap = core - sphere.getRadius() - box.getMargin();
    out->setPersistentManifold(m);
    if (gap > reach + slack) {
      // What the convex test does when it finds nothing in reach: refresh the points kept.
      out->refreshContactPoints();
      return true;
    }
    // Near the reach, or with the centre near the box's core, where the convex test turns to its
    // penetration solver or its rounding decides, only the convex test itself gives its answer.
    if (gap >= reach - slack || core < btScalar(0.01) + 4 * slack) return false;
    // The convex test's point: on the second shape, its normal pointing to the first.
    const btVector3 boxToSphere = bp.getBasis() * ((local - q) / core);
    if (sphereFirst) out->addContactPoint(boxToSphere, bp * q + boxToSphere * box.getMargin(), gap);
    else out->addContactPoint(-boxToSphere, sp.getOrigin() - boxToSphere * sphere.getRadius(), gap);
    out->refreshContactPoints();
    return true;
  }
};

bool Trigger(const btCollisionObjectWrapper* w) { return !w->getCollisionObject()->hasContactResponse(); }

}  // namespace

btScalar SphereBoxGap(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                      const btTransform& boxPose) {
  return ClosestOnCore(spherePose, box, boxPose).distance - sphere.getRadius() - box.getMargin();
}

btScalar SphereBoxSlack(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                        const btTransform& boxPose) {
  // The convex test's distance is that of points on the two shapes, so it is never below the true
  // gap by more than its rounding, which grows with the coordinates it works in.
  const btVector3 d = spherePose.getOrigin() - boxPose.getOrigin();
  const btVector3& e = box.getHalfExtentsWithoutMargin();
  const btScalar size = std::fabs(d.x()) + std::fabs(d.y()) + std::fabs(d.z()) + e.x() + e.y() + e.z() +
                        sphere.getRadius() + box.getMargin();
  return btScalar(1e-3) + btScalar(1e-5) * size;
}

bool SphereBoxBeyond(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                     const btTransform& boxPose, btScalar reach) {
  return SphereBoxGap(sphere, spherePose, box, boxPose) > reach + SphereBoxSlack(sphere, spherePose, box, boxPose);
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
