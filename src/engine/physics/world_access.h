#pragma once
// The physics world's way in to what only it writes on bodies and colliders: its records of them
// and a body's force for the coming step.
#include "engine/physics/physics.h"

namespace eng {

struct WorldAccess {
  static BodyRec* Record(const Rigidbody& body) { return body.rec_; }
  static void SetRecord(Rigidbody& body, BodyRec* rec) { body.rec_ = rec; }
  static ColliderRec* Record(const Collider& collider) { return collider.rec_; }
  static void SetRecord(Collider& collider, ColliderRec* rec) { collider.rec_ = rec; }

  // The force gathered for this step; the next step starts from none.
  static Vec3 TakeForce(Rigidbody& body) {
    Vec3 force = body.pendingForce_;
    body.pendingForce_ = {};
    return force;
  }
};

}  // namespace eng
