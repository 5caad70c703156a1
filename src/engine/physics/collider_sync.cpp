// One collider brought up to date: out of the world while hidden or switched off; otherwise a
// static collision object, a part of its body's compound shape (solid colliders moving with a
// body) or a follower placed at its body's pose every step (triggers moving with a body).
#include <algorithm>

#include "engine/physics/shapes.h"
#include "engine/physics/world_access.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

using Kind = ColliderKind;

BodyRec* FindBody(const Collider& c) {
  Rigidbody* rb = c.AttachedBody();
  return rb ? WorldAccess::Record(*rb) : nullptr;
}

// Bullet swaps the last child into the hole; the part list does the same.
void RemovePart(ColliderRec& r) {
  BodyRec& b = *r.body;
  auto it = std::find(b.parts.begin(), b.parts.end(), &r);
  if (it != b.parts.end()) {
    int i = static_cast<int>(it - b.parts.begin());
    b.compound.removeChildShapeByIndex(i);
    b.compound.recalculateLocalAabb();
    b.parts[i] = b.parts.back();
    b.parts.pop_back();
  }
  b.shapeDirty = true;
}

void RemoveFollower(ColliderRec& r) {
  auto& f = r.body->followers;
  f.erase(std::find(f.begin(), f.end(), &r));
}

void AddPart(ColliderRec& r, BodyRec& body) {
  r.kind = Kind::Part;
  r.local = PartLocal(r, body);
  body.compound.addChildShape(r.local, r.shape.get());
  body.parts.push_back(&r);
  body.shapeDirty = true;
}

// The collision object of a static collider or follower, set up from the record; not yet in
// the world.
btCollisionObject& ReadyObject(ColliderRec& r, bool follower) {
  if (!r.object) {
    r.object = std::make_unique<btCollisionObject>();
    r.object->setUserIndex(kColliderObject);
    r.object->setUserPointer(&r);
  }
  btCollisionObject& o = *r.object;
  r.boundsFresh = false;
  o.setCollisionShape(r.shape.get());
  int flags = follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setFriction(r.friction);
  o.setRestitution(r.restitution);
  o.setWorldTransform(ShapePose(r));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  return o;
}

// What the collider's shape is to be built from now.
struct Wanted {
  Vec3 dims;
  Vec3 scale;
  int layer;
  bool reshape;  // the current shape does not fit
};

Wanted WantedShape(const ColliderRec& r, const Object& obj, bool moved) {
  Wanted w;
  w.dims = Dims(*r.c, r.type);
  w.layer = std::clamp(obj.layer, 0, 31);
  w.scale = moved ? Abs(obj.transform().LossyScale()) : r.scale;
  w.reshape = !r.hasShape || !(w.dims == r.dims) || !(w.scale == r.scale);
  return w;
}

bool SettingsChanged(const ColliderRec& r, int layer) {
  return r.c->isTrigger != r.trigger || !(r.c->center == r.center) || layer != r.layer;
}

void TakeSettings(ColliderRec& r, const Wanted& w) {
  r.dims = w.dims;
  r.scale = w.scale;
  r.center = r.c->center;
  r.trigger = r.c->isTrigger;
  r.layer = w.layer;
  r.friction = r.c->friction;
  r.restitution = r.c->restitution;
}

void UpdateMaterial(ColliderRec& r) {
  if (r.c->friction == r.friction && r.c->restitution == r.restitution) return;
  r.friction = r.c->friction;
  r.restitution = r.c->restitution;
  if (r.object) {
    r.object->setFriction(r.friction);
    r.object->setRestitution(r.restitution);
  }
  if (r.kind == Kind::Part) r.body->propsDirty = true;
}

void MovePart(btCollisionWorld& world, ColliderRec& r) {
  btTransform local = PartLocal(r, *r.body);
  if (local == r.local) return;
  r.local = local;
  auto it = std::find(r.body->parts.begin(), r.body->parts.end(), &r);
  r.body->compound.updateChildTransform(static_cast<int>(it - r.body->parts.begin()), local, true);
  if (r.body->inWorld) world.updateSingleAabb(r.body->body.get());
}

// Its object (or one above it) moved; a part on its body's own object moves with the body.
void Move(btCollisionWorld& world, ColliderRec& r) {
  switch (r.kind) {
    case Kind::Static:
      r.object->setWorldTransform(ShapePose(r));
      world.updateSingleAabb(r.object.get());
      break;
    case Kind::Follower: r.local = PartLocal(r, *r.body); break;
    case Kind::Part:
      if (&r.c->GetObject() != &r.body->rb->GetObject()) MovePart(world, r);
      break;
    case Kind::Out: break;
  }
}

// The shape stays: the material, the broadphase entry when its layer's matrix changed, the pose.
void KeepShape(btCollisionWorld& world, ColliderRec& r, bool refilter, bool moved) {
  UpdateMaterial(r);
  if (refilter && r.kind != Kind::Part) {
    world.refreshBroadphaseProxy(r.object.get());
    r.boundsFresh = false;
  }
  if (moved) Move(world, r);
}

// Hidden, switched off or destroyed: out of the world, its pairs dropped by the sync.
void Retire(PhysicsWorld::Impl& w, ColliderRec& r) {
  if (r.kind != Kind::Out) w.TakeOut(r);
  if (r.live) w.died.push_back(r.id);
  r.live = false;
  r.dirty = true;
}

void Rebuild(PhysicsWorld::Impl& w, ColliderRec& r, BodyRec* body, const Wanted& want) {
  w.TakeOut(r);
  TakeSettings(r, want);
  if (want.reshape) BuildShape(r);
  w.PutIn(r, body);
}

}  // namespace

void PhysicsWorld::Impl::TakeOut(ColliderRec& r) {
  switch (r.kind) {
    case Kind::Out: break;
    case Kind::Static: world.removeCollisionObject(r.object.get()); break;
    case Kind::Follower:
      world.removeCollisionObject(r.object.get());
      RemoveFollower(r);
      break;
    case Kind::Part: RemovePart(r); break;
  }
  r.kind = Kind::Out;
  r.body = nullptr;
}

void PhysicsWorld::Impl::PutIn(ColliderRec& r, BodyRec* body) {
  r.body = body;
  if (body && !r.trigger) {
    AddPart(r, *body);
    return;
  }
  r.kind = body ? Kind::Follower : Kind::Static;
  btCollisionObject& o = ReadyObject(r, body != nullptr);
  if (body) {
    r.local = PartLocal(r, *body);
    body->followers.push_back(&r);
  }
  // Static shapes sleep so the world skips their bounds every step; followers never sleep.
  o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world.addCollisionObject(&o);
}

void PhysicsWorld::Impl::SyncCollider(ColliderRec& r) {
  const Object& obj = r.c->GetObject();
  ChainState st = WalkChain(obj);
  if (!(st.active && r.c->Enabled() && !obj.Destroyed())) {
    Retire(*this, r);
    return;
  }
  bool fresh = r.kind == Kind::Out || r.dirty;
  bool moved = fresh || !(st == r.stamp);
  BodyRec* body = r.body;
  if (fresh || reattach || st.chain != r.stamp.chain) body = FindBody(*r.c);

  const Wanted want = WantedShape(r, obj, moved);
  if (want.reshape || fresh || body != r.body || SettingsChanged(r, want.layer)) Rebuild(*this, r, body, want);
  else KeepShape(world, r, (refilterLayers >> r.layer) & 1u, moved);
  r.stamp = st;
  r.live = true;
  r.dirty = false;
}

}  // namespace eng
