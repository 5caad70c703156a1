/*
 * Turns a collider's sizes and scale into a Bullet shape and works out where it sits, in the world
 * or in its body's frame. Scale goes into the sizes and offsets, so the poses carry only rotation
 * and position.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Floor for half extents and radii, so a size or scale of zero still gives a shape with some
// volume.
constexpr float kMinSize = 1e-4f;

std::unique_ptr<btCollisionShape> MakeBox(Vec3 dims, Vec3 scale) {
  Vec3 h = Abs(Vec3::Scale(dims, scale)) * 0.5f;
  h = {std::max(h.x, kMinSize), std::max(h.y, kMinSize), std::max(h.z, kMinSize)};
  auto box = std::make_unique<btBoxShape>(ToBt(h));
  // Bullet keeps its margin inside the box; thin boxes need a thinner one.
  float m = std::min(box->getMargin(), 0.5f * std::min({h.x, h.y, h.z}));
  box->setMargin(m);
  return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(Vec3 dims, Vec3 scale) {
  float radius = std::max(kMinSize, std::fabs(dims.x) * std::max(scale.x, scale.z));
  // Bullet wants the length between the cap centres: radius 0.5 and height 2 give 1. With x scaled
  // by 2 the radius is 1, nothing is left between, and the capsule is a ball.
  float height = std::max(0.0f, std::fabs(dims.y) * scale.y - 2 * radius);
  return std::make_unique<btCapsuleShape>(radius, height);
}

std::unique_ptr<btCollisionShape> MakeSphere(Vec3 dims, Vec3 scale) {
  return std::make_unique<btSphereShape>(std::max(kMinSize, std::fabs(dims.x) * std::max({scale.x, scale.y, scale.z})));
}

}  // namespace

ShapeType ShapeTypeOf(const Collider& c) {
  if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeType::Capsule;
  if (dynamic_cast<const SphereCollider*>(&c)) return ShapeType::Sphere;
  // The fallback. Dims casts by this answer unchecked, so a new collider class needs a case in
  // both.
  return ShapeType::Box;
}

void BuildShape(ColliderRec& r) {
  switch (r.type) {
    case ShapeType::Box: r.shape = MakeBox(r.dims, r.scale); break;
    case ShapeType::Capsule: r.shape = MakeCapsule(r.dims, r.scale); break;
    case ShapeType::Sphere: r.shape = MakeSphere(r.dims, r.scale); break;
  }
  r.hasShape = true;
}

btTransform ShapePose(const ColliderRec& r) {
  const Transform& t = r.c->GetObject().transform();
  Quat q = t.Rotation();
  // Scaled before it is turned, as the centre is given along the object's own axes.
  Vec3 offset = q * Vec3::Scale(r.center, t.LossyScale());
  return btTransform(ToBt(q), ToBt(t.Position() + offset));
}

btTransform PartLocal(const ColliderRec& r, BodyRec& b) {
  const Object& obj = r.c->GetObject();
  const Object& bodyObj = b.rb->GetObject();
  // On the body's own object the two poses cancel, leaving just the scaled centre.
  if (&obj == &bodyObj)
    return btTransform(btQuaternion::getIdentity(), ToBt(Vec3::Scale(r.center, obj.transform().LossyScale())));
  const Transform& bt = bodyObj.transform();
  return b.InversePose(bt.Rotation(), bt.Position()) * ShapePose(r);
}

btTransform ObjectPose(const Object& o) {
  return btTransform(ToBt(o.transform().Rotation()), ToBt(o.transform().Position()));
}

}  // namespace eng
