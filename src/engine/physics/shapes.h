#pragma once
// A collider's Bullet shape and where it sits: built from the collider's sizes scaled by its
// object's scale, posed at its object plus its centre offset. For the physics world's files only.
#include "engine/physics/world_records.h"

namespace eng {

ShapeType ShapeTypeOf(const Collider& c);

// The sizes a shape is built from: a box's extents, a capsule's radius and height, a sphere's
// radius. Read every step for every collider, so kept inline.
inline Vec3 Dims(const Collider& c, ShapeType t) {
  switch (t) {
    case ShapeType::Box: return static_cast<const BoxCollider&>(c).size;
    case ShapeType::Capsule: {
      auto& cap = static_cast<const CapsuleCollider&>(c);
      return {cap.radius, cap.height, 0};
    }
    case ShapeType::Sphere: return {static_cast<const SphereCollider&>(c).radius, 0, 0};
  }
  return {};
}

// A new shape from the record's type, sizes and scale.
void BuildShape(ColliderRec& r);

// World pose of the collider's shape: its object's pose and the centre offset.
btTransform ShapePose(const ColliderRec& r);
// Pose of a part or follower in its body's frame.
btTransform PartLocal(const ColliderRec& r, BodyRec& b);
// An object's world pose, unscaled.
btTransform ObjectPose(const Object& o);

}  // namespace eng
