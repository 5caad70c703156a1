// Bodies and colliders joining and leaving the world, and telling it they changed. Records are
// made here and swept out by the next sync; until then a removed one keeps its place, marked.
#include <algorithm>

#include "engine/physics/shapes.h"
#include "engine/physics/world_access.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

// The colliders that moved with a removed body move to another body or become static at the
// next sync.
void ReleaseColliders(PhysicsWorld::Impl& w, const BodyRec* rec) {
  for (auto& e : w.colliders)
    if (ColliderRec* c = e.rec.get(); c->body == rec) {
      // A part has no collision object of its own to remove: its shape is a child of the body's
      // compound.
      if (c->kind == ColliderKind::Follower) w.world.removeCollisionObject(c->object.get());
      c->kind = ColliderKind::Out;
      c->body = nullptr;
      c->dirty = true;
    }
}

// A removed collider's pairs end without a leave event.
void ForgetPairs(PhysicsWorld::Impl& w, uint32_t id) {
  // Borrows the list that Sync fills with ids, and leaves it empty again.
  w.died.clear();
  w.died.push_back(id);
  w.DropPairsOf(w.died);
  w.died.clear();
}

}  // namespace

PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::EntryOf(uint32_t id) {
  // The const overload does the search; casting const away is sound because this object is not
  // const here.
  return const_cast<Entry*>(static_cast<const Impl*>(this)->EntryOf(id));
}

const PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::EntryOf(uint32_t id) const {
  // Binary search works because ids rise with each Add, entries are appended, and the sweep keeps
  // their order. With ids 1, 3 and 4, asking for 2 lands on 3 and gives null.
  auto it = std::lower_bound(colliders.begin(), colliders.end(), id,
                             [](const Entry& e, uint32_t v) { return e.rec->id < v; });
  return it != colliders.end() && it->rec->id == id ? &*it : nullptr;
}

void PhysicsWorld::Add(Rigidbody& body) {
  Impl& w = *impl_;
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &body;
  rec->id = w.nextBodyId++;
  // Bullet keeps a raw pointer to the shape; `empty` is declared before `body` in the record, so
  // it outlives it.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &rec->empty);
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserIndex(kBodyObject);
  // Stays valid when the vector grows, since the record itself never moves; ResolveCollider reads
  // it back.
  rec->body->setUserPointer(rec.get());
  WorldAccess::SetRecord(body, rec.get());
  w.bodies.push_back(std::move(rec));
  // Makes MarkBodies look up the new body's spring.
  w.reattach = true;
  w.needsSync = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
  Impl& w = *impl_;
  BodyRec* rec = WorldAccess::Record(body);
  WorldAccess::SetRecord(body, nullptr);
  auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](auto& b) { return b.get() == rec; });
  // The search compares addresses alone, so `rec` is not dereferenced unless this world holds it.
  if (!rec || it == w.bodies.end() || rec->rb != &body) return;
  if (rec->inWorld) w.world.removeRigidBody(rec->body.get());
  rec->inWorld = false;
  ReleaseColliders(w, rec);
  rec->parts.clear();
  rec->followers.clear();
  // Marks the record for SweepRemoved. `compact` must be set with it, as MarkBodies dereferences
  // `rb` on every body left after the sweep.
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
  rec->type = ShapeTypeOf(collider);
  WorldAccess::SetRecord(collider, rec.get());
  Impl::Entry e;
  // The probe starts out not quiet, so the first sync takes the full path through SyncCollider.
  e.probe.c = &collider;
  e.probe.obj = &collider.GetObject();
  e.probe.type = rec->type;
  e.rec = std::move(rec);
  w.colliders.push_back(std::move(e));
  w.needsSync = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  Impl& w = *impl_;
  ColliderRec* rec = WorldAccess::Record(collider);
  WorldAccess::SetRecord(collider, nullptr);
  Impl::Entry* entry = rec ? w.EntryOf(rec->id) : nullptr;
  if (!entry || entry->rec.get() != rec || rec->c != &collider) return;
  entry->probe.quiet = false;
  // Comes before the resets below, while the object and shape still exist; the object then goes
  // before the shape it points to.
  w.TakeOut(*rec);
  if (rec->live) ForgetPairs(w, rec->id);
  rec->live = false;
  rec->c = nullptr;
  rec->object.reset();
  rec->shape.reset();
  w.compact = true;
  w.needsSync = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  if (ColliderRec* rec = WorldAccess::Record(collider)) {
    rec->dirty = true;
    // `dirty` alone would not be enough: SyncColliders passes by a quiet entry that reads
    // unchanged without looking at its record.
    if (Impl::Entry* e = impl_->EntryOf(rec->id)) e->probe.quiet = false;
  }
  impl_->needsSync = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
  if (BodyRec* rec = WorldAccess::Record(body)) rec->propsDirty = true;
  impl_->needsSync = true;
}

void PhysicsWorld::SpringChanged() {
  // Also turns off the quiet shortcut for one sync, so every collider is gone through again.
  impl_->reattach = true;
  impl_->needsSync = true;
}

}  // namespace eng
