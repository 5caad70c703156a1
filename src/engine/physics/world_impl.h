#pragma once
// The inside of a PhysicsWorld: the Bullet world, the records of every collider and body, and
// the pair lists events are told from. Its parts are defined by concern:
//   world_sync.cpp      bringing the Bullet world up to date with the scene
//   collider_sync.cpp   one collider: out, static, a part of its body's shape or a follower
//   body_sync.cpp       one body: mass, pose and forces in; pose and velocity back
//   contact_events.cpp  the pair lists of two steps told apart as enter and leave events
//   event_delivery.cpp  the events handed to the behaviours on both sides
//   world_membership.cpp  components joining, leaving and changing
// For the physics world's files only.
#include <memory>
#include <vector>

#include "engine/physics/bullet_world.h"
#include "engine/physics/pair_filter.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/trigger_sphere_box.h"
#include "engine/physics/world_records.h"

namespace eng {

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // First in, last out: the pair cache holds it for as long as the world lives.
  PairFilter filter;
  btDefaultCollisionConfiguration config{SmallPools()};
  std::unique_ptr<TriggerSphereBoxCreateFunc> sphereBox;  // registered on the dispatcher
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  BulletWorld world{&dispatcher, &broadphase, &solver, &config};

  struct Entry {
    ColliderProbe probe;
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
  Vec3 gravity{};  // the world's gravity, handed in at every step

  // Overlapping pairs of the last step, as sorted keys; reused every step.
  std::vector<uint64_t> previous, current;
  std::vector<uint32_t> died;
  enum class EventType : uint8_t { TriggerEnter, TriggerLeave, ContactEnter };
  struct Event {
    Ref<Collider> a, b;
    EventType type;
  };
  std::vector<Event> events;

  // world_sync.cpp
  void Sync(float dt, bool stepping);

  // collider_sync.cpp
  void SyncCollider(ColliderRec& r);
  void TakeOut(ColliderRec& r);
  void PutIn(ColliderRec& r, BodyRec* body);

  // body_sync.cpp
  void SyncBody(BodyRec& b, float dt, bool stepping);
  void PlaceFollowers(BodyRec& b, bool updateBounds);
  void RefreshFollowerBounds(uint32_t layers);
  void WriteBack();

  // contact_events.cpp
  void CollectEvents();
  void DropPairsOf(const std::vector<uint32_t>& ids);

  // event_delivery.cpp
  void Deliver();

  // world_membership.cpp
  Entry* EntryOf(uint32_t id);
  const Entry* EntryOf(uint32_t id) const;
};

}  // namespace eng
