#pragma once
// What the world keeps for every collider and body: the Bullet objects made for it and what they
// were made from, so that a sync rebuilds only what changed. For the physics world's files only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics.h"

namespace eng {

// Tells collision objects apart in the user index.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

enum class ShapeType : uint8_t { Box, Capsule, Sphere };
// How a collider is in the Bullet world right now.
enum class ColliderKind : uint8_t { Out, Static, Part, Follower };

inline bool ColliderLive(const Collider& c) {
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
inline ChainState WalkChain(const Object& object) {
  ChainState s;
  for (const Object* o = &object; o; o = o->Parent()) {
    s.active = s.active && o->ActiveSelf();
    // Versions only grow, so along an unchanged chain any pose set changes the sum.
    s.pose += o->transform().PoseVersion();
    s.chain = ((s.chain << 7) | (s.chain >> 57)) ^ reinterpret_cast<uintptr_t>(o);
  }
  return s;
}
inline bool operator==(const ChainState& a, const ChainState& b) { return a.pose == b.pose && a.chain == b.chain; }

struct ColliderRec {
  Collider* c = nullptr;  // null once removed
  uint32_t id = 0;
  ShapeType type = ShapeType::Box;
  ColliderKind kind = ColliderKind::Out;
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
struct ColliderProbe {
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

// The collider a collision object stands for; for a body, its part at a compound child index
// (the first part when the index is out of range). Null for a body without parts.
inline ColliderRec* ResolveCollider(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->parts.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(b->parts.size())) index = 0;
    return b->parts[index];
  }
  return static_cast<ColliderRec*>(o->getUserPointer());
}

}  // namespace eng
