#pragma once
// Physics components the game sees. The Bullet world behind them lives in physics_world.* and
// the private files beside it; no Bullet type appears outside this folder.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
// The world's records of bodies and colliders, and its one way in to the state only it writes.
struct BodyRec;
struct ColliderRec;
struct WorldAccess;

// A dynamic (or kinematic) body on its object; colliders on the object and its descendants
// (without a body of their own) move with it.
class Rigidbody : public Cloneable<Rigidbody> {
 public:
  Rigidbody() = default;
  // A copy is a new body: it shares nothing with the original's world entry.
  Rigidbody(const Rigidbody& o);

  float mass = 1;
  float linearDrag = 0;        // per second: velocity loses drag × v × dt each step
  bool freezeRotation = true;  // runners turn only by their controllers

  // The body's velocity between steps: the world pushes it into the simulation before a step and
  // reads it back after.
  Vec3 Velocity() const { return velocity_; }
  void SetVelocity(Vec3 v) { velocity_ = v; }
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  // Force for the next physics step only (world units, newtons).
  void AddForce(Vec3 force);

  void Attached() override;
  void Detached() override;

 private:
  friend struct WorldAccess;
  Vec3 pendingForce_{};
  Vec3 velocity_{};
  BodyRec* rec_ = nullptr;  // set while the body is in a world
  bool useGravity_ = true;
  bool kinematic_ = false;
};

// A shape on the layer of its object, scaled by the object's lossy scale. Solid colliders that
// move with a body make up that body's shape (and meet other colliders on the layer of the
// body's object); triggers that move with a body follow its pose every step and report as
// themselves. Hidden, switched off or destroyed, a collider leaves the world without a leave
// event; back, it enters anew.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& o);

  bool isTrigger = false;
  // Both combine as the mean of the two sides of a contact.
  float friction = 0.0f;
  float restitution = 0.0f;
  Vec3 center{};  // offset in the object's own frame
  // A trigger that listens for some tags only: its overlaps with colliders whose object's tag is
  // not listed reach neither side, and the contact pass skips them where no body takes part.
  // Empty: all are heard.
  std::vector<std::string> overlapTags;

  const std::string& Tag() const { return GetObject().tag; }
  // The rigid body this collider moves with: on its object or the nearest ancestor.
  Rigidbody* AttachedBody() const { return GetObject().GetInParents<Rigidbody>(); }

  void Attached() override;
  void Detached() override;
  void EnabledChanged() override;

 private:
  friend struct WorldAccess;
  ColliderRec* rec_ = nullptr;  // set while the collider is in a world
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
 public:
  Vec3 size{1, 1, 1};  // full extents, own frame
};

// Capsule along the object's own up axis.
class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
 public:
  float radius = 0.5f;
  float height = 2;  // end to end, including both caps
};

class SphereCollider : public Cloneable<SphereCollider, Collider> {
 public:
  float radius = 0.5f;
};

// The rope set-up of a climber: pulls its body toward an anchor along each world axis whose
// stiffness or damping is above zero (force = k × (anchor − p) − c × v, per unit of mass). The
// anchor is the body's position at its first physics step plus `anchorOffset`, unless
// `anchorSet`. It acts on the body of its own object.
class AxisSpring : public Cloneable<AxisSpring> {
 public:
  Vec3 stiffness{};  // per s², per axis
  Vec3 damping{};    // per s, per axis
  Vec3 anchorOffset{};
  Vec3 anchor{};
  bool anchorSet = false;

  void Attached() override;
  void Detached() override;
};

struct RayHit {
  bool hit = false;
  Collider* collider = nullptr;
  Vec3 point{};
  float distance = 0;
};

}  // namespace eng
