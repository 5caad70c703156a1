/*
 * Owns a scene's objects and keeps them findable by name, lists their behaviours for the game
 * loop, clones templates, and runs creation and delayed destruction. Objects come in through
 * Adopt, and in a live scene their components through Register, which ranks and lists behaviours;
 * creation callbacks follow in rank order. Removal has two stages: DestroyNow marks objects and
 * nulls list entries, and Compact later closes the gaps and frees the memory. Code walking the
 * behaviour lists must therefore expect nulls in between. Changes to names, registrations and
 * destructions raise counters in the game, against which answers such as Find's are kept.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"

namespace eng {

Scene::Scene(Game& game, int buildIndex, bool live) : game_(game), buildIndex_(buildIndex), live_(live) {}

Scene::~Scene() {
  NamesChanged();
  // Components leave the physics world before it goes.
  for (auto& o : objects_) {
    // All objects are marked and their tokens killed before objects_.clear() frees the first, so a
    // Detached callback can still reach other objects' memory.
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      if (live_) c->Detached();
      c->Token().Kill();
    }
    o->token_.Kill();
  }
  objects_.clear();
  physics_.reset();
}

PhysicsWorld& Scene::Physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsWorld>(*this);
  return *physics_;
}

// Scene and game are set again because the object may come from another scene. The new serial is
// the highest so far, so appending keeps the name's list in creation order.
Object& Scene::Adopt(std::unique_ptr<Object> object) {
  Object& ref = *object;
  ref.scene_ = this;
  ref.game_ = &game_;
  ref.serial_ = nextSerial_++;
  byName_[ref.name_].push_back(&ref);
  NamesChanged();
  objects_.push_back(std::move(object));
  return ref;
}

Object& Scene::Create(std::string name, Object* parent) {
  Object& o = Adopt(std::make_unique<Object>(this, std::move(name)));
  if (parent) o.SetParent(parent, false);
  // A new object has no components yet, so if shown it counts as created, and AddComponent then
  // runs OnCreate at once. A hidden one waits for RunCreation when it is first shown.
  if (live_ && !building_) o.created_ = o.ActiveInHierarchy();
  return o;
}

void Scene::NamesChanged() { ++game_.changes_.names; }

// Reuses the caller's last answer, null included, while neither names nor hierarchy have changed.
// The name itself is not compared, so a Found must serve one name only.
Object* Scene::Find(std::string_view name, Found& last) const {
  const ChangeCounters& changes = game_.Changes();
  if (last.names != changes.names || last.hierarchy != changes.hierarchy) {
    last = {Find(name), changes.names, changes.hierarchy};
  } else if (game_.VerifiesCaches() && last.object != Find(name)) {
    CacheMismatch("Scene::Find", name);
  }
  return last.object;
}

Object* Scene::Find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  for (Object* o : it->second)
    if (!o->destroyed_ && o->ActiveInHierarchy()) return o;
  return nullptr;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (!o->destroyed_ && o->tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
  return out;
}

void Scene::Renamed(Object& o, const std::string& oldName) {
  NamesChanged();
  auto it = byName_.find(oldName);
  if (it != byName_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
    if (v.empty()) byName_.erase(it);
  }
  // Find gives the first created, so a renamed object goes in by creation order, not last.
  auto& v = byName_[o.name_];
  // With serials 3, 7 and 12 already listed, an object with serial 9 goes in before 12.
  v.insert(std::upper_bound(v.begin(), v.end(), &o, [](Object* a, Object* b) { return a->serial_ < b->serial_; }), &o);
}

void Scene::Rank(Behaviour& b) {
  b.rank_ = order_.RankOf(b.Kind());
  // Appending keeps a list sorted as long as ranks do not fall. Ranks 0, 2, 2 are fine; a
  // following 1 is below the highest and calls for a sort.
  if (b.rank_ < highestRank_) orderBroken_ = true;
  highestRank_ = std::max(highestRank_, b.rank_);
}

// Ranks everything listed afresh under the new order; the lists themselves are not moved until
// KeepDeclaredOrder.
void Scene::DeclareOrder(BehaviourOrder order) {
  order_ = std::move(order);
  highestRank_ = 0;
  for (Behaviour* b : behaviours_)
    if (b) Rank(*b);
}

void Scene::KeepDeclaredOrder() {
  if (!orderBroken_) return;
  orderBroken_ = false;
  // Stable: equal places keep their registration order, which appending kept.
  auto byRank = [](const Behaviour* a, const Behaviour* b) { return a->rank_ < b->rank_; };
  for (auto* list : {&behaviours_, &unstarted_, &frameUsers_, &stepUsers_}) {
    // Nulls left by Unregister go first, because the comparison reads rank_ through the pointers.
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    std::stable_sort(list->begin(), list->end(), byRank);
  }
}

// Repeatable for a given seed and starting order: from the back, each place swaps with a random
// one at or before it, so i = 4 swaps index 3 with one of 0 to 3. Serials, name lists and
// behaviour lists are then rebuilt to match.
void Scene::ShuffleCreationOrder(uint64_t seed) {
  Random random(seed);
  for (size_t i = objects_.size(); i > 1; --i)
    std::swap(objects_[i - 1], objects_[static_cast<size_t>(random.Range(0, static_cast<int>(i)))]);
  // Numbering continues from nextSerial_, so objects made later still sort after these.
  for (auto& o : objects_) o->serial_ = nextSerial_++;
  for (auto& [name, found] : byName_)
    std::sort(found.begin(), found.end(), [](Object* a, Object* b) { return a->serial_ < b->serial_; });
  // Registered as if made in the new order: an object's components in their own order.
  for (auto* list : {&behaviours_, &unstarted_, &frameUsers_, &stepUsers_}) list->clear();
  highestRank_ = 0;
  for (auto& o : objects_)
    if (!o->destroyed_)
      for (auto& c : o->components_)
        if (auto* b = As<Behaviour>(c.get())) List(*b);
}

void Scene::List(Behaviour& b) {
  Rank(b);
  behaviours_.push_back(&b);
  if (!b.started_) unstarted_.push_back(&b);
  // A behaviour that has not started is listed here even if its class has no frame callback of its
  // own.
  if (!b.started_ || b.callbacks_.frame) frameUsers_.push_back(&b);
  if (b.callbacks_.step) stepUsers_.push_back(&b);
}

void Scene::Register(Component& c) {
  if (!live_) return;
  if (auto* b = As<Behaviour>(&c)) {
    // Has to be filled in before List, which chooses the frame and step lists by it.
    b->callbacks_ = b->Callbacks();
    ++game_.changes_.registered;
    List(*b);
  }
  c.Attached();
}

void Scene::Unregister(Component& c) {
  if (!live_) return;
  c.Detached();
  if (auto* b = As<Behaviour>(&c)) {
    for (auto* list : {&behaviours_, &unstarted_, &frameUsers_, &stepUsers_}) {
      auto it = std::find(list->begin(), list->end(), b);
      // Nulled rather than erased, so a loop in progress over the list keeps its positions;
      // Compact removes the gaps.
      if (it != list->end()) *it = nullptr;
    }
    needsCompact_ = true;
  }
}

// Copies depth first, a parent before its children, and records each original and its copy in
// remap. References still point at the originals afterwards and nothing is registered: the callers
// do both once the whole tree exists, since a reference may lead to a part copied later.
Object& Scene::CloneTree(const Object& original, Object* parent, RefRemap& remap, std::vector<Object*>& made) {
  auto copy = std::make_unique<Object>(this, original.name_);
  Object& o = *copy;
  o.tag = original.tag;
  o.layer = original.layer;
  o.active_ = original.active_;
  o.keepAcrossLoads = false;
  o.transform_.localPosition_ = original.transform_.localPosition_;
  o.transform_.localRotation_ = original.transform_.localRotation_;
  o.transform_.localScale_ = original.transform_.localScale_;
  Adopt(std::move(copy));
  if (parent) {
    // Linked by hand, so no activation callbacks run on a half-built copy. The new object has no
    // kept ActiveInHierarchy answer, so its first query walks.
    o.parent_ = parent;
    parent->children_.push_back(&o);
  }
  remap.map[&original] = &o;
  made.push_back(&o);
  for (auto& c : original.components_) {
    auto cc = c->Clone();
    cc->owner_ = &o;
    cc->enabled_ = c->enabled_;
    remap.map[c.get()] = cc.get();
    o.components_.push_back(std::move(cc));
  }
  for (Object* child : original.children_) CloneTree(*child, &o, remap, made);
  return o;
}

Object& Scene::InstantiateUnder(const Object& original, Object* parent) {
  RefRemap remap;
  std::vector<Object*> made;
  Object& root = CloneTree(original, parent, remap, made);
  for (Object* o : made)
    for (auto& c : o->components_) c->RemapRefs(remap);
  // CloneTree wrote the pose fields directly, without raising the version.
  ++root.transform_.version_;
  // Register after the pose is final, so physics sees the copy where it was put.
  for (Object* o : made)
    for (auto& c : o->components_) Register(*c);
  // Creation comes last because it sorts by the ranks that Register assigns, and because callbacks
  // may use any part of the copy.
  if (live_ && !building_) RunCreation(root);
  return root;
}

Object& Scene::Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
  RefRemap remap;
  std::vector<Object*> made;
  Object& root = CloneTree(original, parent, remap, made);
  for (Object* o : made)
    for (auto& c : o->components_) c->RemapRefs(remap);
  // Position and rotation are world values, converted under the new parent; the local scale stays
  // the template's.
  root.transform_.SetPosition(position);
  root.transform_.SetRotation(rotation);
  for (Object* o : made)
    for (auto& c : o->components_) Register(*c);
  if (live_ && !building_) RunCreation(root);
  return root;
}

void Scene::CollectCreation(Object& root, std::vector<Behaviour*>& due) {
  if (root.destroyed_ || !root.ActiveInHierarchy()) return;
  // Set even without behaviours, so that components added later, including by a creation callback,
  // are created at once.
  root.created_ = true;
  for (auto& c : root.components_)
    if (auto* b = As<Behaviour>(c.get()); b && !b->created_) due.push_back(b);
  for (Object* c : root.children_)
    if (c->active_) CollectCreation(*c, due);
}

void Scene::RunCreation(Object& root) {
  Object* roots[] = {&root};
  RunCreation(roots);
}

// Collects from all roots before calling anything, so ranks hold across roots. A parent of rank 1,
// its child of rank 0 and a second root of rank 1 run as child, parent, second root.
void Scene::RunCreation(std::span<Object* const> roots) {
  std::vector<Behaviour*> due;
  for (Object* root : roots) CollectCreation(*root, due);
  // Tree order within a place. Components added by a creation callback are created as they are
  // added (their object is created); objects it hides or destroys are skipped here.
  std::stable_sort(due.begin(), due.end(), [](const Behaviour* a, const Behaviour* b) { return a->rank_ < b->rank_; });
  for (Behaviour* b : due) {
    const Object& o = b->GetObject();
    if (b->created_ || o.destroyed_ || !o.ActiveInHierarchy()) continue;
    b->created_ = true;
    b->OnCreate();
  }
}

// Only queues the request; the object stays usable until ProcessDestroys reaches its time. A
// negative delay counts as 0.
void Scene::Destroy(Object* object, float delaySeconds) {
  if (!object || object->destroyed_) return;
  const double due = game_.Time() + std::max(0.0f, delaySeconds);
  destroys_.push_back({Ref<Object>(object), due});
  nextDue_ = std::min(nextDue_, due);
}

void Scene::DestroyNow(Object* o) {
  if (o->destroyed_) return;
  // A copy, because each child's DestroyNow erases it from o->children_ while o is not yet marked
  // destroyed.
  std::vector<Object*> children = o->children_;
  for (Object* c : children) DestroyNow(c);
  o->destroyed_ = true;
  ++game_.changes_.destroyed;
  NamesChanged();
  for (auto& c : o->components_) {
    // Detached runs inside Unregister, while the component's token is still alive.
    Unregister(*c);
    c->Token().Kill();
  }
  o->token_.Kill();
  if (o->parent_ && !o->parent_->destroyed_) {
    auto& sib = o->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
  }
  auto it = byName_.find(o->name_);
  if (it != byName_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), o), v.end());
    if (v.empty()) byName_.erase(it);
  }
  needsCompact_ = true;
}

void Scene::ProcessDestroys(double now, bool all) {
  if (destroys_.empty() && !needsCompact_) return;
  // Most frames nothing comes due: the list is left as it is rather than copied.
  if (!all && !needsCompact_ && now + 1e-9 < nextDue_) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& d : destroys_) {
    // Requests whose object has already gone are dropped.
    if (!d.object) continue;
    (all || d.due <= now + 1e-9 ? due : later).push_back(d);
  }
  // The queue is replaced before anything is destroyed, so a Destroy called from a Detached
  // callback joins the new list and is kept.
  destroys_ = std::move(later);
  nextDue_ = std::numeric_limits<double>::infinity();
  for (const auto& d : destroys_) nextDue_ = std::min(nextDue_, d.due);
  for (auto& d : due)
    if (Object* o = d.object.Get()) DestroyNow(o);
  Compact();
}

// Frees destroyed objects with their components, so raw pointers to them must not be held across
// this call.
void Scene::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  for (auto* list : {&behaviours_, &unstarted_, &frameUsers_, &stepUsers_})
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }),
                 objects_.end());
}

std::vector<std::unique_ptr<Object>> Scene::ReleaseKept() {
  // Kept roots move to the next scene with their whole subtree.
  std::vector<Object*> keep;
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->parent_ && o->keepAcrossLoads) {
      keep.push_back(o.get());
    }
  std::vector<Object*> all;
  std::function<void(Object*)> collect = [&](Object* o) {
    all.push_back(o);
    for (Object* c : o->children_) collect(c);
  };
  for (Object* o : keep) collect(o);
  // The next scene adopts them in their creation order, which Find relies on.
  std::sort(all.begin(), all.end(), [](Object* a, Object* b) { return a->serial_ < b->serial_; });
  std::vector<std::unique_ptr<Object>> out;
  NamesChanged();
  for (Object* o : all) {
    // Detaches components without killing their tokens, since the objects live on.
    for (auto& c : o->components_) Unregister(*c);
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
    auto bn = byName_.find(o->name_);
    if (bn != byName_.end()) {
      auto& v = bn->second;
      v.erase(std::remove(v.begin(), v.end(), o), v.end());
    }
    // Ownership moves out before the emptied slot is erased; parent and child links stay as they
    // were.
    out.push_back(std::move(*it));
    objects_.erase(it);
  }
  Compact();
  return out;
}

}  // namespace eng
