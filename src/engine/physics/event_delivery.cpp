// A step's events handed to the behaviours on both colliders' objects, in the order they were
// told, each side in turn.
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

using Event = PhysicsWorld::Impl::Event;
using EventType = PhysicsWorld::Impl::EventType;

void Call(Behaviour& behaviour, EventType type, Collider& other) {
  switch (type) {
    case EventType::TriggerEnter: behaviour.OnTriggerEnter(other); break;
    case EventType::TriggerLeave: behaviour.OnTriggerLeave(other); break;
    case EventType::ContactEnter: behaviour.OnContactEnter(other); break;
  }
}

// A callback may hide, destroy or switch off either side: both are checked before every call.
void DeliverTo(const Event& e, const Ref<Collider>& self, const Ref<Collider>& other) {
  Collider* s = self.Get();
  if (!s) return;
  const auto& comps = s->GetObject().Components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Collider* me = self.Get();
    Collider* them = other.Get();
    if (!me || !them || !ColliderLive(*me) || !ColliderLive(*them)) return;
    auto* behaviour = As<Behaviour>(comps[i].get());
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    Call(*behaviour, e.type, *them);
  }
}

}  // namespace

void PhysicsWorld::Impl::Deliver() {
  // Index loop: the list is not touched by callbacks, but stays cheap to walk.
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    DeliverTo(e, e.a, e.b);
    DeliverTo(e, e.b, e.a);
  }
  events.clear();
}

}  // namespace eng
