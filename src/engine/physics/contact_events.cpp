// Events told from the step's contact lists: the pairs touching now against those of the last
// step. A new trigger pair enters, a trigger pair gone leaves, a new solid pair is a contact.
#include <algorithm>

#include "engine/physics/pair_filter.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

// A pair as one sortable key: the lower id, the higher id and whether a trigger takes part.
uint64_t Key(uint32_t a, uint32_t b, bool trigger) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | (uint64_t{b} << 1) | (trigger ? 1u : 0u);
}
uint32_t LowId(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t HighId(uint64_t key) { return static_cast<uint32_t>(key & 0xffffffffu) >> 1; }
bool IsTrigger(uint64_t key) { return key & 1u; }

// Every heard pair of colliders with a contact point now, sorted, each once.
void TouchingPairs(const btCollisionDispatcher& dispatcher, std::vector<uint64_t>& out) {
  out.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(0);
    ColliderRec* a = ResolveCollider(m->getBody0(), pt.m_index0);
    ColliderRec* b = ResolveCollider(m->getBody1(), pt.m_index1);
    if (!a || !b || a == b || Unheard(*a, *b)) continue;
    out.push_back(Key(a->id, b->id, a->trigger || b->trigger));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

ColliderRec* ById(const PhysicsWorld::Impl& w, uint32_t id) {
  // Records are in id order; removed ones may still sit in the list until the next sweep.
  const PhysicsWorld::Impl::Entry* e = w.EntryOf(id);
  return e ? e->rec.get() : nullptr;
}

void AddEvent(PhysicsWorld::Impl& w, uint64_t key, PhysicsWorld::Impl::EventType type) {
  ColliderRec* a = ById(w, LowId(key));
  ColliderRec* b = ById(w, HighId(key));
  if (!a || !b || !a->c || !b->c) return;
  w.events.push_back({Ref<Collider>(a->c), Ref<Collider>(b->c), type});
}

// Both lists sorted: one merge walk finds the pairs in only one of them.
void DiffPairs(PhysicsWorld::Impl& w) {
  using EventType = PhysicsWorld::Impl::EventType;
  const std::vector<uint64_t>& current = w.current;
  const std::vector<uint64_t>& previous = w.previous;
  w.events.clear();
  auto cur = current.begin(), prev = previous.begin();
  while (cur != current.end() || prev != previous.end()) {
    if (prev == previous.end() || (cur != current.end() && *cur < *prev)) {
      AddEvent(w, *cur, IsTrigger(*cur) ? EventType::TriggerEnter : EventType::ContactEnter);
      ++cur;
    } else if (cur == current.end() || *prev < *cur) {
      if (IsTrigger(*prev)) AddEvent(w, *prev, EventType::TriggerLeave);
      ++prev;
    } else {
      ++cur;
      ++prev;
    }
  }
}

}  // namespace

void PhysicsWorld::Impl::CollectEvents() {
  TouchingPairs(dispatcher, current);
  DiffPairs(*this);
  previous.swap(current);
}

// Colliders that left the world lose their pairs silently: no leave event.
void PhysicsWorld::Impl::DropPairsOf(const std::vector<uint32_t>& ids) {
  if (ids.empty()) return;
  auto gone = [&](uint64_t key) {
    uint32_t lo = LowId(key), hi = HighId(key);
    return std::find(ids.begin(), ids.end(), lo) != ids.end() || std::find(ids.begin(), ids.end(), hi) != ids.end();
  };
  previous.erase(std::remove_if(previous.begin(), previous.end(), gone), previous.end());
}

}  // namespace eng
