#include "engine/physics/pair_filter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace eng {

namespace {

// One side of a candidate pair: the body it moves with and its layer.
struct Side {
  uint32_t body;  // 0: static
  int layer;
};

// False for a body without parts: it has nothing to meet with.
bool SideOf(const btCollisionObject* o, Side& out) {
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

bool Ignores(const ColliderRec& self, const Object& other) {
  if (!self.trigger || !self.c) return false;
  const std::vector<std::string>& tags = self.c->overlapTags;
  return !tags.empty() && std::find(tags.begin(), tags.end(), other.tag) == tags.end();
}

}  // namespace

PairFilter::PairFilter() { std::fill(std::begin(layerMask), std::end(layerMask), ~0u); }

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  Side a, b;
  if (!SideOf(static_cast<btCollisionObject*>(p0->m_clientObject), a)) return false;
  if (!SideOf(static_cast<btCollisionObject*>(p1->m_clientObject), b)) return false;
  if (a.body == 0 && b.body == 0) return false;  // two static colliders never meet
  if (a.body == b.body) return false;            // one body's own colliders
  return (layerMask[a.layer] >> b.layer) & 1u;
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

}  // namespace eng
