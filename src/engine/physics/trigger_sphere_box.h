#pragma once
// Trigger spheres against boxes, for the physics wrapper only. Bullet tests a sphere against a box
// with its general convex test (GJK), thousands of instructions a pair and step. A trigger's
// contacts move nothing: only whether its contact list is empty matters. So a trigger pair that is
// clearly out of reach adds no point, and one clearly in reach, its centre well outside the box,
// adds the one closest point, the convex test's own answer up to rounding; the points kept are
// refreshed as the convex test refreshes them. Near the reach, deep inside, or on a very long box,
// the convex test itself answers.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <memory>

namespace eng {

// Gap between the surfaces of a sphere and a box as Bullet's convex test sees them: the box is its
// half extents less its margin, rounded by the margin; the sphere is its centre rounded by its
// radius. Negative when they overlap.
btScalar SphereBoxGap(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                      const btTransform& boxPose);

// How far the convex test's distance may fall below the true gap through rounding at the pair's size.
btScalar SphereBoxSlack(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                        const btTransform& boxPose);

// True when the convex test is sure to find the pair farther apart than `reach`: the gap beats it
// by more than the test's own rounding at the pair's size.
bool SphereBoxBeyond(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                     const btTransform& boxPose, btScalar reach);

// Makes the quick algorithm for a sphere-box pair with a trigger side and its own contact list;
// every other pair gets what `convex` (Bullet's convex create function) makes.
class TriggerSphereBoxCreateFunc : public btCollisionAlgorithmCreateFunc {
 public:
  explicit TriggerSphereBoxCreateFunc(btConvexConvexAlgorithm::CreateFunc& convex) : convex_(convex) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override;

 private:
  btConvexConvexAlgorithm::CreateFunc& convex_;
};

// Registers the quick algorithm for sphere-box pairs on a dispatcher made from `config`. Returns
// false, changing nothing, when the configuration's sphere-box function is not Bullet's convex one.
bool UseTriggerSphereBox(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                         std::unique_ptr<TriggerSphereBoxCreateFunc>& holder);

}  // namespace eng
