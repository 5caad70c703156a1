/*
 * Components keep their own settings and tell the scene's physics world when they join, leave or
 * change. For bodies and colliders a non-null rec_ means the world holds them, and without it
 * changes and removals are not passed on.
 */
#include "engine/physics/physics.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace eng {

// A copy keeps the velocity and even force not yet spent, but has no record until its own Attached
// adds it.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Cloneable<Rigidbody>(o),
      mass(o.mass),
      linearDrag(o.linearDrag),
      freezeRotation(o.freezeRotation),
      pendingForce_(o.pendingForce_),
      velocity_(o.velocity_),
      rec_(nullptr),
      useGravity_(o.useGravity_),
      kinematic_(o.kinematic_) {}

void Rigidbody::SetUseGravity(bool on) { useGravity_ = on; }

void Rigidbody::SetKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  // Told after the flag is set, so the world reads the new value.
  if (rec_) scene().Physics().BodyChanged(*this);
}

void Rigidbody::AddForce(Vec3 force) { pendingForce_ += force; }

void Rigidbody::Attached() { scene().Physics().Add(*this); }
void Rigidbody::Detached() {
  if (rec_) scene().Physics().Remove(*this);
}

Collider::Collider(const Collider& o)
    : Component(o),
      isTrigger(o.isTrigger),
      friction(o.friction),
      restitution(o.restitution),
      center(o.center),
      overlapTags(o.overlapTags),
      rec_(nullptr) {}

void Collider::Attached() { scene().Physics().Add(*this); }
void Collider::Detached() {
  if (rec_) scene().Physics().Remove(*this);
}
void Collider::EnabledChanged() {
  if (rec_) scene().Physics().ColliderChanged(*this);
}

void AxisSpring::Attached() { scene().Physics().SpringChanged(); }
void AxisSpring::Detached() { scene().Physics().SpringChanged(); }

}  // namespace eng
