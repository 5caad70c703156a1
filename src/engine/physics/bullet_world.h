#pragma once
// The Bullet world as the wrapper runs it: small pools, a bounds pass that skips followers already
// placed, and contact materials that combine as a mean. For the physics world's files only.
#include <btBulletDynamicsCommon.h>

namespace eng {

// Bullet's bounds pass, minus followers whose bounds were already taken at their current pose
// after the last step: taking them again would change nothing in the broadphase.
class BulletWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
};

// Pools sized for a race rather than Bullet's defaults.
btDefaultCollisionConstructionInfo SmallPools();

// Friction and restitution of a contact become the mean of both sides (for every Bullet world).
void UseMeanMaterials();

}  // namespace eng
