#include "game/runners/wall_ray.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace dropline {

namespace {
// Clearance from the faces, edges and the ray's ends, beyond Bullet's box margin (at most 0.04)
// and its ray tolerances.
constexpr float kClear = 0.05f;
// How far the hit point Bullet reports may lie off the box the transforms give.
constexpr float kOnSurface = 1e-3f;

float Axis(eng::Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
}  // namespace

bool WallRay::Hits(eng::Scene& scene, eng::Vec3 origin, eng::Vec3 direction, float length, uint32_t layerMask) {
  eng::PhysicsWorld& world = scene.Physics();
  const eng::Vec3 dir = direction.Normalized();
  // A pending sync is the physics world's to do when the ray asks, so such a ray is cast.
  if (length > 0 && !(dir == eng::Vec3{}) && !world.SyncPending() && StillHitsBox(origin, dir, length, layerMask))
    return true;
  ++casts_;
  eng::RayHit hit = world.Raycast(origin, direction, length, layerMask);
  Remember(hit);
  return hit.hit;
}

PoseStamp PoseStamp::Of(const eng::Object& o) {
  PoseStamp s;
  for (const eng::Object* p = &o; p; p = p->Parent()) {
    s.poses += p->transform().PoseVersion();
    s.chain = ((s.chain << 7) | (s.chain >> 57)) ^ reinterpret_cast<uintptr_t>(p);
    s.parts += p->Components().size();
  }
  return s;
}

bool WallRay::StillHitsBox(eng::Vec3 origin, eng::Vec3 dir, float length, uint32_t layerMask) const {
  const eng::BoxCollider* box = box_.Get();
  if (!box || !box->Enabled()) return false;
  const eng::Object& o = box->GetObject();
  if (o.Destroyed() || o.layer != layer_ || !((layerMask >> layer_) & 1u) || !o.ActiveInHierarchy()) return false;
  // Static when remembered; a body added since would change the stamp's parts.
  if (!(box->size == size_) || !(box->center == center_) || !(PoseStamp::Of(o) == stamp_)) return false;

  // Slabs in the box's own frame: where the ray enters and leaves it.
  const eng::Vec3 p = toBox_ * (origin - worldCenter_);
  const eng::Vec3 d = toBox_ * dir;
  float enter = -1e30f, leave = 1e30f;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    const float pi = Axis(p, i), di = Axis(d, i), hi = Axis(half_, i);
    if (std::fabs(di) < 1e-6f) {
      if (std::fabs(pi) > hi - kClear) return false;
      continue;
    }
    float t1 = (-hi - pi) / di, t2 = (hi - pi) / di;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      face = i;
    }
    leave = std::min(leave, t2);
  }
  if (face < 0) return false;
  // From outside the face, and deep enough through it before the ray or the box ends.
  const float across = std::fabs(Axis(d, face));
  if (enter * across < kClear || (std::min(leave, length) - enter) * across < kClear) return false;
  // Well inside the face's edges, where Bullet's rounded margin plays no part.
  const eng::Vec3 at = p + d * enter;
  for (int j = 0; j < 3; ++j)
    if (j != face && std::fabs(Axis(at, j)) > Axis(half_, j) - kClear) return false;
  return true;
}

void WallRay::Remember(const eng::RayHit& hit) {
  box_.Reset();
  auto* box = hit.hit ? eng::As<eng::BoxCollider>(hit.collider) : nullptr;
  if (!box || box->AttachedBody()) return;
  const eng::Object& o = box->GetObject();
  const eng::Transform& t = o.transform();
  const eng::Quat q = t.Rotation();
  const eng::Vec3 s = t.LossyScale();
  const eng::Vec3 e = eng::Vec3::Scale(box->size, s) * 0.5f;
  worldCenter_ = t.Position() + q * eng::Vec3::Scale(box->center, s);
  toBox_ = q.Inverse();
  half_ = {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
  // The physics world's box must be the one the transforms give: its hit lies on that surface.
  const eng::Vec3 local = toBox_ * (hit.point - worldCenter_);
  float off = -1e30f;
  for (int i = 0; i < 3; ++i) off = std::max(off, std::fabs(Axis(local, i)) - Axis(half_, i));
  if (std::fabs(off) > kOnSurface) return;
  box_.Reset(box);
  stamp_ = PoseStamp::Of(o);
  layer_ = o.layer;
  size_ = box->size;
  center_ = box->center;
}

}  // namespace dropline
