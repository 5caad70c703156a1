/*
 * Runs a step as a fixed chain: component state goes in, Bullet simulates, results are written
 * back, and events are collected before the first is delivered. It also keeps the layer matrix;
 * pairs already found follow a change at the next sync.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/world_impl.h"

namespace eng {

PhysicsWorld::Impl::Impl() {
  UseMeanMaterials();
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.setNearCallback(&NearCallback);
  UseTriggerSphereBox(dispatcher, config, sphereBox);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world keeps plain pointers, so its objects are taken out while both still exist.
  for (auto& b : bodies)
    if (b && b->inWorld) world.removeRigidBody(b->body.get());
  for (auto& e : colliders) {
    ColliderRec& c = *e.rec;
    if (c.object && (c.kind == ColliderKind::Static || c.kind == ColliderKind::Follower))
      world.removeCollisionObject(c.object.get());
  }
}

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  Impl& w = *impl_;
  w.gravity = gravity;
  w.Sync(dt, true);
  // Zero substeps make Bullet advance by the whole dt at once, not in fixed ticks of its own.
  w.world.stepSimulation(dt, 0);
  w.WriteBack();
  w.CollectEvents();
  w.Deliver();
}

bool PhysicsWorld::SyncPending() const { return impl_->needsSync; }

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  // Both directions are written together, so one tells the state: parting 3 and 5 clears bit 5 of
  // layerMask[3] and bit 3 of layerMask[5].
  if (LayersCollide(layerA, layerB) == collide) return;
  Impl& w = *impl_;
  auto set = [&](int a, int b) {
    if (collide) w.filter.layerMask[a] |= 1u << b;
    else w.filter.layerMask[a] &= ~(1u << b);
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Pairs already found were let through by the old matrix: those layers look for pairs anew.
  w.refilterLayers |= (1u << layerA) | (1u << layerB);
  w.needsSync = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return (impl_->filter.layerMask[layerA] >> layerB) & 1u;
}

}  // namespace eng
