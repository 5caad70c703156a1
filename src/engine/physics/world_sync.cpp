// The Bullet world brought up to date with the scene, before every step and before a ray that
// finds something changed: removed records swept out, then every collider, then every body.
#include <algorithm>

#include "engine/physics/shapes.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

using Entry = PhysicsWorld::Impl::Entry;

// What a quiet collider is checked against next time.
void Snapshot(ColliderProbe& p, const ColliderRec& r) {
  p.quiet = r.live && r.kind == ColliderKind::Static && !r.dirty;
  if (!p.quiet) return;
  p.stamp = r.stamp;
  p.dims = r.dims;
  p.center = r.center;
  p.friction = r.friction;
  p.restitution = r.restitution;
  p.layer = p.obj->layer;
  p.trigger = r.trigger;
}

bool Unchanged(const ColliderProbe& p) {
  const Collider& c = *p.c;
  if (!c.Enabled() || c.isTrigger != p.trigger || c.friction != p.friction || c.restitution != p.restitution ||
      !(c.center == p.center))
    return false;
  const Object& o = *p.obj;
  if (o.Destroyed() || o.layer != p.layer) return false;
  ChainState st = WalkChain(o);
  return st.active && st == p.stamp && Dims(c, p.type) == p.dims;
}

// Colliders and objects are scattered on the heap: a quiet entry a few ahead is fetched early.
void FetchAhead(const ColliderProbe& ahead) {
  const char* c = reinterpret_cast<const char*>(ahead.c);
  const char* o = reinterpret_cast<const char*>(ahead.obj);
  __builtin_prefetch(c);
  __builtin_prefetch(c + 64);
  __builtin_prefetch(o + 64);
  __builtin_prefetch(o + 128);
}

// Records of removed colliders and bodies are swept out.
void SweepRemoved(PhysicsWorld::Impl& w) {
  w.colliders.erase(std::remove_if(w.colliders.begin(), w.colliders.end(), [](const Entry& e) { return !e.rec->c; }),
                    w.colliders.end());
  w.bodies.erase(std::remove_if(w.bodies.begin(), w.bodies.end(), [](auto& b) { return !b->rb; }), w.bodies.end());
  w.compact = false;
}

// Bodies shown or not, and their springs looked up again when they may have changed.
void MarkBodies(PhysicsWorld::Impl& w) {
  for (auto& b : w.bodies) {
    const Object& o = b->rb->GetObject();
    b->live = !o.Destroyed() && o.ActiveInHierarchy();
    if (w.reattach) b->spring = o.Get<AxisSpring>();
  }
}

// Quiet colliders that read as before are passed by; attachments or the layer matrix changing
// wakes them all.
void SyncColliders(PhysicsWorld::Impl& w) {
  const bool anyQuiet = !w.reattach && w.refilterLayers == 0;
  const size_t n = w.colliders.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 6 < n && w.colliders[i + 6].probe.quiet) FetchAhead(w.colliders[i + 6].probe);
    Entry& e = w.colliders[i];
    if (anyQuiet && e.probe.quiet && Unchanged(e.probe)) continue;
    w.SyncCollider(*e.rec);
    Snapshot(e.probe, *e.rec);
  }
}

}  // namespace

void PhysicsWorld::Impl::Sync(float dt, bool stepping) {
  if (compact) SweepRemoved(*this);
  MarkBodies(*this);
  died.clear();
  SyncColliders(*this);
  for (auto& b : bodies) SyncBody(*b, dt, stepping);
  // Without a step to follow, the bodies' pass above took their followers' bounds.
  if (!stepping) staleFollowerLayers = 0;
  reattach = false;
  refilterLayers = 0;
  needsSync = false;
  DropPairsOf(died);
}

}  // namespace eng
