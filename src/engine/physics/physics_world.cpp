#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/trigger_sphere_box.h"

namespace eng {

namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Tells collision objects apart in the user index.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

enum class ShapeType : uint8_t { Box, Capsule, Sphere };
// How a collider is in the Bullet world right now.
enum class Kind : uint8_t { Out, Static, Part, Follower };

bool Live(const Collider& c) {
  const Object& o = c.GetObject();
  return c.Enabled() && !o.Destroyed() && o.ActiveInHierarchy();
}

// One walk up the parent chain: shown or not, a stamp of every pose on the way (a change means
// the world pose may have changed) and a stamp of the chain itself (a change means re-parenting).
struct ChainState {
  bool active = true;
  uint64_t pose = 0;
  uint64_t chain = 0;
};
ChainState Walk(const Object& object) {
  ChainState s;
  for (const Object* o = &object; o; o = o->Parent()) {
    s.active = s.active && o->ActiveSelf();
    // Versions only grow, so along an unchanged chain any pose set changes the sum.
    s.pose += o->transform().PoseVersion();
    s.chain = ((s.chain << 7) | (s.chain >> 57)) ^ reinterpret_cast<uintptr_t>(o);
  }
  return s;
}
bool operator==(const ChainState& a, const ChainState& b) { return a.pose == b.pose && a.chain == b.chain; }

// Friction and restitution combine as the mean of both sides, so one side's value alone
// already changes a contact (Bullet multiplies by default, where a frictionless wall would
// cancel any runner friction).
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

struct BodyRec;

struct ColliderRec {
  Collider* c = nullptr;  // null once removed
  uint32_t id = 0;
  ShapeType type = ShapeType::Box;
  Kind kind = Kind::Out;
  BodyRec* body = nullptr;  // the body it moves with while a part or follower
  bool live = false;
  bool dirty = true;
  ChainState stamp{};
  // What the current shape was built from.
  bool hasShape = false;
  Vec3 dims{};
  Vec3 scale{};
  Vec3 center{};
  bool trigger = false;
  float friction = 0, restitution = 0;
  int layer = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;       // static colliders and followers
  btTransform local = btTransform::getIdentity();  // part or follower: pose in the body's frame
  // Follower: its bounds were taken at this pose since the last step's own bounds pass.
  bool boundsFresh = false;
  btTransform boundsPose = btTransform::getIdentity();
};

struct BodyRec {
  Rigidbody* rb = nullptr;  // null once removed
  uint32_t id = 0;
  bool live = false;
  bool inWorld = false;
  bool shapeDirty = true;
  bool propsDirty = true;
  ChainState stamp{};
  float mass = 0;
  bool kinematic = false;
  bool freeze = false;
  int layer = 0;
  btCompoundShape compound{false};
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> parts;  // parts[i] is compound child i
  std::vector<ColliderRec*> followers;
  AxisSpring* spring = nullptr;
  // Its object's pose inverted, as last taken: its sensors' poses in its frame start from it, and
  // it stays good while that pose reads the same to the bit.
  bool hasInverse = false;
  Quat inverseOf{};
  Vec3 inverseAt{};
  btTransform inverse = btTransform::getIdentity();

  const btTransform& InversePose(Quat q, Vec3 p) {
    if (!hasInverse || std::memcmp(&q, &inverseOf, sizeof q) != 0 || std::memcmp(&p, &inverseAt, sizeof p) != 0) {
      inverse = btTransform(ToBt(q), ToBt(p)).inverse();
      inverseOf = q;
      inverseAt = p;
      hasInverse = true;
    }
    return inverse;
  }
};

// What a step checks for every collider, packed in one array: the common case, a static
// collider nothing has touched, costs a few cache lines and no walk through its record.
struct Probe {
  const Collider* c = nullptr;
  const Object* obj = nullptr;
  ChainState stamp{};
  Vec3 dims{}, center{};
  float friction = 0, restitution = 0;
  int layer = 0;
  ShapeType type = ShapeType::Box;
  bool trigger = false;
  bool quiet = false;  // static, in the world, nothing pending
};

// A trigger with a tag list cares only about colliders tagged from it.
bool Ignores(const ColliderRec& self, const Object& other) {
  if (!self.trigger || !self.c) return false;
  const std::vector<std::string>& tags = self.c->overlapTags;
  return !tags.empty() && std::find(tags.begin(), tags.end(), other.tag) == tags.end();
}
bool Unheard(const ColliderRec& a, const ColliderRec& b) {
  return a.c && b.c && (Ignores(a, b.c->GetObject()) || Ignores(b, a.c->GetObject()));
}

// Overlaps that no side listens to are left out of the contact pass. Such a pair is still made
// and still gets its first test, which is where Bullet makes the pair's contact list: the pair
// and contact lists, and with them the order solid contacts are solved in, stay as they were.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (pair.m_algorithm) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Only collider against collider: a body's compound makes its parts' contact lists later.
    if (a->getUserIndex() == kColliderObject && b->getUserIndex() == kColliderObject &&
        Unheard(*static_cast<const ColliderRec*>(a->getUserPointer()),
                *static_cast<const ColliderRec*>(b->getUserPointer())))
      return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's bounds pass, minus followers whose bounds were already taken at their current pose
// after the last step: taking them again would change nothing in the broadphase.
class World : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!m_forceUpdateAllAabbs && !o->isActive()) continue;  // resting static colliders
      if (o->getUserIndex() == kColliderObject) {
        // Only followers are marked, and they never rest.
        auto* r = static_cast<ColliderRec*>(o->getUserPointer());
        const bool fresh = r->boundsFresh && r->boundsPose == o->getWorldTransform();
        r->boundsFresh = false;
        if (fresh) continue;
      }
      updateSingleAabb(o);
    }
  }
};

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, written
// through when made: 4 MiB resident for every world. A race of ours holds under 30 manifolds at
// a time, and past its pools Bullet takes memory from the heap, with the same results.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl : btOverlapFilterCallback {
  Impl() {
    std::fill(std::begin(layerMask), std::end(layerMask), ~0u);
    gCalculateCombinedFrictionCallback = &MeanFriction;
    gCalculateCombinedRestitutionCallback = &MeanRestitution;
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(this);
    dispatcher.setNearCallback(&NearCallback);
    UseTriggerSphereBox(dispatcher, config, sphereBox);
  }
  ~Impl() override {
    for (auto& b : bodies)
      if (b && b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& e : colliders) {
      ColliderRec& c = *e.rec;
      if (c.object && (c.kind == Kind::Static || c.kind == Kind::Follower)) world.removeCollisionObject(c.object.get());
    }
  }

  btDefaultCollisionConfiguration config{SmallPools()};
  std::unique_ptr<TriggerSphereBoxCreateFunc> sphereBox;  // registered on the dispatcher
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};

  struct Entry {
    Probe probe;
    std::unique_ptr<ColliderRec> rec;
  };
  std::vector<Entry> colliders;  // in order of registration, so in id order
  std::vector<std::unique_ptr<BodyRec>> bodies;
  uint32_t nextColliderId = 1;
  uint32_t nextBodyId = 1;
  bool needsSync = true;             // something changed since the last sync (rays sync first)
  bool reattach = true;              // bodies or springs came or went: look attachments up again
  bool compact = false;              // removed records to sweep out
  uint32_t staleFollowerLayers = 0;  // layers of followers whose body moved since they were placed
  uint32_t refilterLayers = 0;
  uint32_t layerMask[32];

  // Overlapping pairs of the last step, as sorted keys; reused every step.
  std::vector<uint64_t> previous, current;
  std::vector<uint32_t> died;
  enum class EventType : uint8_t { TriggerEnter, TriggerLeave, ContactEnter };
  struct Event {
    Ref<Collider> a, b;
    EventType type;
  };
  std::vector<Event> events;

  // ---- Filtering ----

  struct Side {
    uint32_t body;  // 0: static
    int layer;
  };
  static bool SideOf(const btCollisionObject* o, Side& out) {
    if (o->getUserIndex() == kBodyObject) {
      auto* b = static_cast<BodyRec*>(o->getUserPointer());
      if (b->parts.empty()) return false;
      out = {b->id, b->layer};
      return true;
    }
    auto* c = static_cast<ColliderRec*>(o->getUserPointer());
    out = {c->body ? c->body->id : 0u, c->layer};
    return true;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Side a, b;
    if (!SideOf(static_cast<btCollisionObject*>(p0->m_clientObject), a)) return false;
    if (!SideOf(static_cast<btCollisionObject*>(p1->m_clientObject), b)) return false;
    if (a.body == 0 && b.body == 0) return false;  // two static colliders never meet
    if (a.body == b.body) return false;            // one body's own colliders
    return (layerMask[a.layer] >> b.layer) & 1u;
  }

  // ---- Collider records ----

  static Vec3 Dims(const Collider& c, ShapeType t) {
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

  void BuildShape(ColliderRec& r) {
    Vec3 s = r.scale;
    constexpr float kMin = 1e-4f;
    switch (r.type) {
      case ShapeType::Box: {
        Vec3 h = Abs(Vec3::Scale(r.dims, s)) * 0.5f;
        h = {std::max(h.x, kMin), std::max(h.y, kMin), std::max(h.z, kMin)};
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // Bullet keeps its margin inside the box; thin boxes need a thinner one.
        float m = std::min(box->getMargin(), 0.5f * std::min({h.x, h.y, h.z}));
        box->setMargin(m);
        r.shape = std::move(box);
        break;
      }
      case ShapeType::Capsule: {
        float radius = std::max(kMin, std::fabs(r.dims.x) * std::max(s.x, s.z));
        float height = std::max(0.0f, std::fabs(r.dims.y) * s.y - 2 * radius);
        r.shape = std::make_unique<btCapsuleShape>(radius, height);
        break;
      }
      case ShapeType::Sphere:
        r.shape = std::make_unique<btSphereShape>(std::max(kMin, std::fabs(r.dims.x) * std::max({s.x, s.y, s.z})));
        break;
    }
    r.hasShape = true;
  }

  // World pose of the collider's shape: its object's pose and the centre offset.
  static btTransform ShapePose(const ColliderRec& r) {
    const Transform& t = r.c->GetObject().transform();
    Quat q = t.Rotation();
    Vec3 offset = q * Vec3::Scale(r.center, t.LossyScale());
    return btTransform(ToBt(q), ToBt(t.Position() + offset));
  }

  static btTransform PartLocal(const ColliderRec& r, BodyRec& b) {
    const Object& obj = r.c->GetObject();
    const Object& bodyObj = b.rb->GetObject();
    if (&obj == &bodyObj)
      return btTransform(btQuaternion::getIdentity(), ToBt(Vec3::Scale(r.center, obj.transform().LossyScale())));
    const Transform& bt = bodyObj.transform();
    return b.InversePose(bt.Rotation(), bt.Position()) * ShapePose(r);
  }

  void TakeOut(ColliderRec& r) {
    switch (r.kind) {
      case Kind::Out: break;
      case Kind::Static:
      case Kind::Follower: world.removeCollisionObject(r.object.get()); break;
      case Kind::Part: {
        BodyRec& b = *r.body;
        auto it = std::find(b.parts.begin(), b.parts.end(), &r);
        if (it != b.parts.end()) {
          int i = static_cast<int>(it - b.parts.begin());
          // Bullet swaps the last child into the hole; the part list does the same.
          b.compound.removeChildShapeByIndex(i);
          b.compound.recalculateLocalAabb();
          b.parts[i] = b.parts.back();
          b.parts.pop_back();
        }
        b.shapeDirty = true;
        break;
      }
    }
    if (r.kind == Kind::Follower) {
      auto& f = r.body->followers;
      f.erase(std::find(f.begin(), f.end(), &r));
    }
    r.kind = Kind::Out;
    r.body = nullptr;
  }

  void PutIn(ColliderRec& r, BodyRec* body) {
    r.body = body;
    if (body && !r.trigger) {
      r.kind = Kind::Part;
      r.local = PartLocal(r, *body);
      body->compound.addChildShape(r.local, r.shape.get());
      body->parts.push_back(&r);
      body->shapeDirty = true;
      return;
    }
    r.kind = body ? Kind::Follower : Kind::Static;
    if (!r.object) {
      r.object = std::make_unique<btCollisionObject>();
      r.object->setUserIndex(kColliderObject);
      r.object->setUserPointer(&r);
    }
    btCollisionObject& o = *r.object;
    r.boundsFresh = false;
    o.setCollisionShape(r.shape.get());
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(r.friction);
    o.setRestitution(r.restitution);
    o.setWorldTransform(ShapePose(r));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    if (body) {
      r.local = PartLocal(r, *body);
      body->followers.push_back(&r);
    }
    // Static shapes sleep so the world skips their bounds every step; followers never sleep.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(&o);
  }

  BodyRec* FindBody(const Collider& c) const {
    Rigidbody* rb = c.AttachedBody();
    return rb ? static_cast<BodyRec*>(rb->impl) : nullptr;
  }

  void SyncCollider(ColliderRec& r) {
    const Object& obj = r.c->GetObject();
    ChainState st = Walk(obj);
    bool live = st.active && r.c->Enabled() && !obj.Destroyed();
    if (!live) {
      if (r.kind != Kind::Out) TakeOut(r);
      if (r.live) died.push_back(r.id);
      r.live = false;
      r.dirty = true;
      return;
    }
    bool fresh = r.kind == Kind::Out || r.dirty;
    bool moved = fresh || !(st == r.stamp);
    BodyRec* body = r.body;
    if (fresh || reattach || st.chain != r.stamp.chain) body = FindBody(*r.c);

    Vec3 dims = Dims(*r.c, r.type);
    int layer = std::clamp(obj.layer, 0, 31);
    Vec3 scale = moved ? Abs(obj.transform().LossyScale()) : r.scale;
    bool reshape = !r.hasShape || !(dims == r.dims) || !(scale == r.scale);
    bool rebuild = reshape || fresh || body != r.body || r.c->isTrigger != r.trigger || !(r.c->center == r.center) ||
                   layer != r.layer;
    if (rebuild) {
      TakeOut(r);
      r.dims = dims;
      r.scale = scale;
      r.center = r.c->center;
      r.trigger = r.c->isTrigger;
      r.layer = layer;
      r.friction = r.c->friction;
      r.restitution = r.c->restitution;
      if (reshape) BuildShape(r);
      PutIn(r, body);
    } else {
      if (r.c->friction != r.friction || r.c->restitution != r.restitution) {
        r.friction = r.c->friction;
        r.restitution = r.c->restitution;
        if (r.object) {
          r.object->setFriction(r.friction);
          r.object->setRestitution(r.restitution);
        }
        if (r.kind == Kind::Part) r.body->propsDirty = true;
      }
      if (refilterLayers >> r.layer & 1u && r.kind != Kind::Part) {
        world.refreshBroadphaseProxy(r.object.get());
        r.boundsFresh = false;
      }
      switch (r.kind) {
        case Kind::Static:
          if (moved) {
            r.object->setWorldTransform(ShapePose(r));
            world.updateSingleAabb(r.object.get());
          }
          break;
        case Kind::Follower:
          if (moved) r.local = PartLocal(r, *r.body);
          break;
        case Kind::Part:
          if (moved && &obj != &r.body->rb->GetObject()) {
            btTransform local = PartLocal(r, *r.body);
            if (!(local == r.local)) {
              r.local = local;
              auto it = std::find(r.body->parts.begin(), r.body->parts.end(), &r);
              r.body->compound.updateChildTransform(static_cast<int>(it - r.body->parts.begin()), local, true);
              if (r.body->inWorld) world.updateSingleAabb(r.body->body.get());
            }
          }
          break;
        case Kind::Out: break;
      }
    }
    r.stamp = st;
    r.live = true;
    r.dirty = false;
  }

  static void Snapshot(Probe& p, const ColliderRec& r) {
    p.quiet = r.live && r.kind == Kind::Static && !r.dirty;
    if (!p.quiet) return;
    p.stamp = r.stamp;
    p.dims = r.dims;
    p.center = r.center;
    p.friction = r.friction;
    p.restitution = r.restitution;
    p.layer = p.obj->layer;
    p.trigger = r.trigger;
  }

  static bool Unchanged(const Probe& p) {
    const Collider& c = *p.c;
    if (!c.Enabled() || c.isTrigger != p.trigger || c.friction != p.friction || c.restitution != p.restitution ||
        !(c.center == p.center))
      return false;
    const Object& o = *p.obj;
    if (o.Destroyed() || o.layer != p.layer) return false;
    ChainState st = Walk(o);
    return st.active && st == p.stamp && Dims(c, p.type) == p.dims;
  }

  // ---- Bodies ----

  void ApplyProps(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    b.mass = rb.mass;
    b.kinematic = rb.IsKinematic();
    b.freeze = rb.freezeRotation;
    body.setCollisionShape(b.parts.empty() ? static_cast<btCollisionShape*>(&b.empty) : &b.compound);
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      btScalar m = std::max(1e-6f, b.mass);
      btVector3 inertia(0, 0, 0);
      if (!b.freeze) {
        if (b.parts.empty())
          inertia = btVector3(1, 1, 1) * (0.4f * m * 0.25f);  // a ball of radius 0.5: shapeless bodies still turn
        else b.compound.calculateLocalInertia(m, inertia);
      }
      body.setMassProps(m, inertia);
      body.setCollisionFlags(0);
    }
    body.setFlags(BT_DISABLE_WORLD_GRAVITY);
    body.setAngularFactor(b.freeze ? 0 : 1);
    if (b.freeze) body.setAngularVelocity(btVector3(0, 0, 0));
    body.updateInertiaTensor();
    if (!b.parts.empty()) {
      body.setFriction(b.parts.front()->friction);
      body.setRestitution(b.parts.front()->restitution);
    }
    body.setDamping(0, 0);
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.propsDirty = false;
  }

  static btTransform ObjectPose(const Object& o) {
    return btTransform(ToBt(o.transform().Rotation()), ToBt(o.transform().Position()));
  }

  void SyncBody(BodyRec& b, float dt, bool stepping) {
    if (!b.live) {
      if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
      }
      return;
    }
    Rigidbody& rb = *b.rb;
    const Object& obj = rb.GetObject();
    ChainState st = Walk(obj);
    bool teleport = !b.inWorld || !(st == b.stamp);
    b.stamp = st;
    int layer = std::clamp(obj.layer, 0, 31);
    bool refilter = layer != b.layer || (refilterLayers >> layer & 1u);
    b.layer = layer;
    if (rb.mass != b.mass || rb.IsKinematic() != b.kinematic || rb.freezeRotation != b.freeze) b.propsDirty = true;
    if (b.shapeDirty || b.propsDirty) {
      // Mass and collision flags are read when a body joins the world, so it joins anew.
      if (b.inWorld) world.removeRigidBody(b.body.get());
      b.inWorld = false;
      ApplyProps(b);
      b.shapeDirty = false;
      teleport = true;
    }
    if (teleport) {
      b.body->setCenterOfMassTransform(ObjectPose(obj));
      b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    }
    if (!b.inWorld) {
      world.addRigidBody(b.body.get());
      b.inWorld = true;
    } else if (refilter) {
      world.refreshBroadphaseProxy(b.body.get());
    } else if (teleport && !stepping) {
      // A step takes every body's bounds anyway, before its pairs are looked at.
      world.updateSingleAabb(b.body.get());
    }
    PlaceFollowers(b, !stepping);
    if (!stepping || b.kinematic) return;

    btRigidBody& body = *b.body;
    Vec3 p = obj.transform().Position();
    Vec3 v = rb.velocity;
    Vec3 force = rb.pendingForce;
    rb.pendingForce = {};
    if (AxisSpring* s = b.spring; s && s->Enabled()) {
      if (!s->anchorSet) {
        s->anchor = p + s->anchorOffset;
        s->anchorSet = true;
      }
      float m = std::max(1e-6f, b.mass);
      auto axis = [&](float k, float c, float anchor, float pos, float vel) {
        return (k > 0 || c > 0) ? m * (k * (anchor - pos) - c * vel) : 0.0f;
      };
      force += Vec3{axis(s->stiffness.x, s->damping.x, s->anchor.x, p.x, v.x),
                    axis(s->stiffness.y, s->damping.y, s->anchor.y, p.y, v.y),
                    axis(s->stiffness.z, s->damping.z, s->anchor.z, p.z, v.z)};
    }
    float keep = std::max(0.0f, 1 - rb.linearDrag * dt);
    body.setLinearVelocity(ToBt(v * keep));
    if (b.freeze) body.setAngularVelocity(btVector3(0, 0, 0));
    body.setGravity(rb.UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
    if (!(force == Vec3{})) body.applyCentralForce(ToBt(force));
  }
  Vec3 gravity{};  // the world's gravity, handed in at every step

  void Sync(float dt, bool stepping) {
    if (compact) {
      colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](const Entry& e) { return !e.rec->c; }),
                      colliders.end());
      bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](auto& b) { return !b->rb; }), bodies.end());
      compact = false;
    }
    for (auto& b : bodies) {
      const Object& o = b->rb->GetObject();
      b->live = !o.Destroyed() && o.ActiveInHierarchy();
      if (reattach) b->spring = o.Get<AxisSpring>();
    }
    died.clear();
    const bool anyQuiet = !reattach && refilterLayers == 0;
    const size_t n = colliders.size();
    for (size_t i = 0; i < n; ++i) {
      // Colliders and objects are scattered on the heap: fetch a few entries ahead.
      if (i + 6 < n && colliders[i + 6].probe.quiet) {
        const Probe& ahead = colliders[i + 6].probe;
        const char* c = reinterpret_cast<const char*>(ahead.c);
        const char* o = reinterpret_cast<const char*>(ahead.obj);
        __builtin_prefetch(c);
        __builtin_prefetch(c + 64);
        __builtin_prefetch(o + 64);
        __builtin_prefetch(o + 128);
      }
      Entry& e = colliders[i];
      if (anyQuiet && e.probe.quiet && Unchanged(e.probe)) continue;
      SyncCollider(*e.rec);
      Snapshot(e.probe, *e.rec);
    }
    for (auto& b : bodies) SyncBody(*b, dt, stepping);
    // Without a step to follow, the bodies' pass above took their followers' bounds.
    if (!stepping) staleFollowerLayers = 0;
    reattach = false;
    refilterLayers = 0;
    needsSync = false;
    DropPairsOf(died);
  }

  // Colliders that left the world lose their pairs silently: no leave event.
  void DropPairsOf(const std::vector<uint32_t>& ids) {
    if (ids.empty()) return;
    auto gone = [&](uint64_t key) {
      uint32_t lo = static_cast<uint32_t>(key >> 32), hi = static_cast<uint32_t>(key & 0xffffffffu) >> 1;
      return std::find(ids.begin(), ids.end(), lo) != ids.end() || std::find(ids.begin(), ids.end(), hi) != ids.end();
    };
    previous.erase(std::remove_if(previous.begin(), previous.end(), gone), previous.end());
  }

  // Sensors sit at their body's pose; the step itself refreshes their bounds.
  void PlaceFollowers(BodyRec& b, bool updateBounds) {
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderRec* f : b.followers) {
      f->object->setWorldTransform(pose * f->local);
      if (!updateBounds) continue;
      world.updateSingleAabb(f->object.get());
      f->boundsFresh = true;
      f->boundsPose = f->object->getWorldTransform();
    }
  }

  // What the last write-back put off, for a ray on those layers.
  void RefreshFollowerBounds(uint32_t layers) {
    if (!(staleFollowerLayers & layers)) return;
    for (auto& b : bodies)
      if (b->inWorld && !b->kinematic) PlaceFollowers(*b, true);
    staleFollowerLayers = 0;
  }

  void WriteBack() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.inWorld || b.kinematic) continue;
      Transform& t = b.rb->GetObject().transform();
      const btTransform& pose = b.body->getWorldTransform();
      Quat q = b.freeze ? t.Rotation() : FromBt(pose.getRotation());
      t.SetWorldPoseFromPhysics(FromBt(pose.getOrigin()), q);
      b.rb->velocity = FromBt(b.body->getLinearVelocity());
      // Sensors are placed at the new pose, and their bounds taken, by the next step's sync
      // and bounds pass, or first by a ray that can see them.
      for (const ColliderRec* f : b.followers) staleFollowerLayers |= 1u << f->layer;
    }
  }

  ColliderRec* Resolve(const btCollisionObject* o, int index) const {
    if (o->getUserIndex() == kBodyObject) {
      auto* b = static_cast<BodyRec*>(o->getUserPointer());
      if (b->parts.empty()) return nullptr;
      if (index < 0 || index >= static_cast<int>(b->parts.size())) index = 0;
      return b->parts[index];
    }
    return static_cast<ColliderRec*>(o->getUserPointer());
  }

  static uint64_t Key(uint32_t a, uint32_t b, bool trigger) {
    if (a > b) std::swap(a, b);
    return (uint64_t{a} << 32) | (uint64_t{b} << 1) | (trigger ? 1u : 0u);
  }

  void CollectEvents() {
    current.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const btManifoldPoint& pt = m->getContactPoint(0);
      ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
      ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b || Unheard(*a, *b)) continue;
      current.push_back(Key(a->id, b->id, a->trigger || b->trigger));
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());

    events.clear();
    auto cur = current.begin(), prev = previous.begin();
    while (cur != current.end() || prev != previous.end()) {
      if (prev == previous.end() || (cur != current.end() && *cur < *prev)) {
        AddEvent(*cur, (*cur & 1u) ? EventType::TriggerEnter : EventType::ContactEnter);
        ++cur;
      } else if (cur == current.end() || *prev < *cur) {
        if (*prev & 1u) AddEvent(*prev, EventType::TriggerLeave);
        ++prev;
      } else {
        ++cur;
        ++prev;
      }
    }
    previous.swap(current);
  }

  ColliderRec* ById(uint32_t id) const {
    // Records are in id order; removed ones may still sit in the list until the next sweep.
    const Entry* e = EntryOf(id);
    return e ? e->rec.get() : nullptr;
  }
  Entry* EntryOf(uint32_t id) { return const_cast<Entry*>(static_cast<const Impl*>(this)->EntryOf(id)); }
  const Entry* EntryOf(uint32_t id) const {
    auto it = std::lower_bound(colliders.begin(), colliders.end(), id,
                               [](const Entry& e, uint32_t v) { return e.rec->id < v; });
    return it != colliders.end() && it->rec->id == id ? &*it : nullptr;
  }

  void AddEvent(uint64_t key, EventType type) {
    ColliderRec* a = ById(static_cast<uint32_t>(key >> 32));
    ColliderRec* b = ById(static_cast<uint32_t>(key & 0xffffffffu) >> 1);
    if (!a || !b || !a->c || !b->c) return;
    events.push_back({Ref<Collider>(a->c), Ref<Collider>(b->c), type});
  }

  // A callback may hide, destroy or switch off either side: both are checked before every call.
  static void DeliverTo(const Event& e, const Ref<Collider>& self, const Ref<Collider>& other) {
    Collider* s = self.Get();
    if (!s) return;
    const auto& comps = s->GetObject().Components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Collider* me = self.Get();
      Collider* them = other.Get();
      if (!me || !them || !Live(*me) || !Live(*them)) return;
      auto* behaviour = As<Behaviour>(comps[i].get());
      if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
      switch (e.type) {
        case EventType::TriggerEnter: behaviour->OnTriggerEnter(*them); break;
        case EventType::TriggerLeave: behaviour->OnTriggerLeave(*them); break;
        case EventType::ContactEnter: behaviour->OnContactEnter(*them); break;
      }
    }
  }

  void Deliver() {
    // Index loop: the list is not touched by callbacks, but stays cheap to walk.
    for (size_t i = 0; i < events.size(); ++i) {
      const Event& e = events[i];
      DeliverTo(e, e.a, e.b);
      DeliverTo(e, e.b, e.a);
    }
    events.clear();
  }
};

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  Impl& w = *impl_;
  w.gravity = gravity;
  w.Sync(dt, true);
  w.world.stepSimulation(dt, 0);
  w.WriteBack();
  w.CollectEvents();
  w.Deliver();
}

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(const PhysicsWorld::Impl& w, uint32_t m) : impl(w), mask(m) {}
  const PhysicsWorld::Impl& impl;
  uint32_t mask;
  ColliderRec* best = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderObject)
      return (mask >> static_cast<const ColliderRec*>(o->getUserPointer())->layer) & 1u;
    // A body's parts are tested one by one; a body with none on the mask's layers is passed by.
    const auto& parts = static_cast<const BodyRec*>(o->getUserPointer())->parts;
    return std::any_of(parts.begin(), parts.end(), [&](const ColliderRec* p) { return (mask >> p->layer) & 1u; });
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = impl.Resolve(r.m_collisionObject, index);
    if (!rec || !rec->c || !((mask >> rec->layer) & 1u) || !Live(*rec->c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = rec;
    return r.m_hitFraction;
  }
};
}  // namespace

RayHit PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float length, uint32_t layerMask) const {
  RayHit hit;
  Vec3 dir = direction.Normalized();
  if (length <= 0 || dir == Vec3{}) return hit;
  Impl& w = *impl_;
  if (w.needsSync) {
    w.gravity = gravity;
    w.Sync(0, false);
  }
  w.RefreshFollowerBounds(layerMask);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb(w, layerMask);
  w.world.rayTest(from, to, cb);
  if (!cb.best) return hit;
  hit.hit = true;
  hit.collider = cb.best->c;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  return hit;
}

bool PhysicsWorld::SyncPending() const { return impl_->needsSync; }

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  if (LayersCollide(layerA, layerB) == collide) return;
  Impl& w = *impl_;
  auto set = [&](int a, int b) {
    if (collide) w.layerMask[a] |= 1u << b;
    else w.layerMask[a] &= ~(1u << b);
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Pairs already found were let through by the old matrix: those layers look for pairs anew.
  w.refilterLayers |= (1u << layerA) | (1u << layerB);
  w.needsSync = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return (impl_->layerMask[layerA] >> layerB) & 1u;
}

void PhysicsWorld::Add(Rigidbody& body) {
  Impl& w = *impl_;
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &body;
  rec->id = w.nextBodyId++;
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &rec->empty);
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserIndex(kBodyObject);
  rec->body->setUserPointer(rec.get());
  body.impl = rec.get();
  w.bodies.push_back(std::move(rec));
  w.reattach = true;
  w.needsSync = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
  Impl& w = *impl_;
  auto* rec = static_cast<BodyRec*>(body.impl);
  body.impl = nullptr;
  auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](auto& b) { return b.get() == rec; });
  if (!rec || it == w.bodies.end() || rec->rb != &body) return;
  if (rec->inWorld) w.world.removeRigidBody(rec->body.get());
  rec->inWorld = false;
  // Its colliders move to another body or become static at the next sync.
  for (auto& e : w.colliders)
    if (ColliderRec* c = e.rec.get(); c->body == rec) {
      if (c->kind == Kind::Follower) w.world.removeCollisionObject(c->object.get());
      c->kind = Kind::Out;
      c->body = nullptr;
      c->dirty = true;
    }
  rec->parts.clear();
  rec->followers.clear();
  rec->rb = nullptr;
  w.compact = true;
  w.reattach = true;
  w.needsSync = true;
}

void PhysicsWorld::Add(Collider& collider) {
  Impl& w = *impl_;
  auto rec = std::make_unique<ColliderRec>();
  rec->c = &collider;
  rec->id = w.nextColliderId++;
  if (dynamic_cast<CapsuleCollider*>(&collider)) rec->type = ShapeType::Capsule;
  else if (dynamic_cast<SphereCollider*>(&collider)) rec->type = ShapeType::Sphere;
  else rec->type = ShapeType::Box;
  collider.impl = rec.get();
  Impl::Entry e;
  e.probe.c = &collider;
  e.probe.obj = &collider.GetObject();
  e.probe.type = rec->type;
  e.rec = std::move(rec);
  w.colliders.push_back(std::move(e));
  w.needsSync = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  Impl& w = *impl_;
  auto* rec = static_cast<ColliderRec*>(collider.impl);
  collider.impl = nullptr;
  Impl::Entry* entry = rec ? w.EntryOf(rec->id) : nullptr;
  if (!entry || entry->rec.get() != rec || rec->c != &collider) return;
  entry->probe.quiet = false;
  w.TakeOut(*rec);
  if (rec->live) {
    w.died.clear();
    w.died.push_back(rec->id);
    w.DropPairsOf(w.died);
    w.died.clear();
  }
  rec->live = false;
  rec->c = nullptr;
  rec->object.reset();
  rec->shape.reset();
  w.compact = true;
  w.needsSync = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  if (auto* rec = static_cast<ColliderRec*>(collider.impl)) {
    rec->dirty = true;
    if (Impl::Entry* e = impl_->EntryOf(rec->id)) e->probe.quiet = false;
  }
  impl_->needsSync = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
  if (auto* rec = static_cast<BodyRec*>(body.impl)) rec->propsDirty = true;
  impl_->needsSync = true;
}

void PhysicsWorld::SpringChanged() {
  impl_->reattach = true;
  impl_->needsSync = true;
}

}  // namespace eng
