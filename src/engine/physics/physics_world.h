#pragma once
// One Bullet world per scene. Its parts (shapes, body and collider sync, the pair filter, events)
// are in this folder's private files; world_impl.h ties them together.
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace eng {

class Scene;

class PhysicsWorld {
 public:
  // The scene owns the world; the world reaches objects through their components, never the scene.
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();

  Vec3 gravity{0, -9.81f, 0};

  // One fixed step: springs and forces, the simulation, then trigger enter/leave and contact
  // enter callbacks to the behaviours on both colliders' objects.
  void Step(float dt);

  // Solid and trigger colliders of layers in the mask; the nearest hit. Colliders the origin is
  // inside are not hit. Rays see the world as of the last step, plus colliders added or
  // switched since, minus those hidden since.
  RayHit Raycast(Vec3 origin, Vec3 direction, float length, uint32_t layerMask) const;
  // Something changed since the last sync, so the next ray brings the world up to date first.
  bool SyncPending() const;

  // Collisions (and trigger overlaps) between two layers on or off for this world. Pairs that
  // overlap when switched off end (a trigger leave), as if the two had moved apart.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // Called by the components.
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void ColliderChanged(Collider& collider);
  void BodyChanged(Rigidbody& body);
  // An AxisSpring joined or left: bodies look their springs up again.
  void SpringChanged();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
