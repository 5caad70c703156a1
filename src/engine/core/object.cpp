/*
 * Implements an object's place in the tree: its pose, activation and components. A Transform
 * stores local values and derives world values by walking up the parents; its world setters
 * convert back to local through the parent. Showing, hiding and re-parenting raise the shared
 * hierarchy count, which makes kept ActiveInHierarchy answers stale, so the count has to rise
 * after the change and before the next query. Renames, new components and first showings are
 * passed on to the scene.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <typeindex>

#include "engine/core/behaviour.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"

namespace eng {

// ---- Transform ----

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++version_;
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  ++version_;
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  ++version_;
}

namespace {
// World position, rotation and scale of an object, composed from the root down in one walk, with
// the same operations in the same order as composing each parent's point transform in turn.
struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// One step down the chain: the child's local pose under the pose composed so far.
void Compose(WorldPose& w, const Transform& t) {
  // Position goes first because it needs the parent's rotation and scale before the next two lines
  // fold in the child's. With an unrotated parent at x = 1 scaled by 2, a child at local x = 3
  // lands at 1 + 3 * 2 = 7.
  w.position = w.position + w.rotation * Vec3::Scale(t.LocalPosition(), w.scale);
  w.rotation = w.rotation * t.LocalRotation();
  w.scale = Vec3::Scale(w.scale, t.LocalScale());
}

// Gathers up to 32 objects from o upwards, then composes them in reverse. In a chain of 40 the
// array holds the lowest 32, and the recursion supplies the pose of the 8 above.
WorldPose PoseOf(const Object& o) {
  const Object* chain[32];
  size_t n = 0;
  for (const Object* p = &o; p && n < 32; p = p->Parent()) chain[n++] = p;
  WorldPose w;
  if (const Object* deeper = chain[n - 1]->Parent()) {
    w = PoseOf(*deeper);  // deeper than the walk holds: the rest of the chain first
  } else {
    const Transform& root = chain[--n]->transform();
    w = {root.LocalPosition(), root.LocalRotation(), root.LocalScale()};
  }
  while (n-- > 0) Compose(w, chain[n]->transform());
  return w;
}
}  // namespace

Vec3 Transform::WorldPosition() const {
  const Object& parent = *owner_->Parent();
  if (!parent.Parent()) {
    // Under a root, the most common case: the same operations as below, without the walk.
    const Transform& t = parent.transform();
    return t.localPosition_ + t.localRotation_ * Vec3::Scale(localPosition_, t.localScale_);
  }
  WorldPose w = PoseOf(parent);
  return w.position + w.rotation * Vec3::Scale(localPosition_, w.scale);
}

Quat Transform::Rotation() const {
  Object* p = owner_->Parent();
  return p ? p->transform().Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const {
  Object* p = owner_->Parent();
  return p ? Vec3::Scale(p->transform().LossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  WorldPose w = PoseOf(*owner_);
  return w.position + w.rotation * Vec3::Scale(local, w.scale);
}

// Undoes TransformPoint backwards: translation, rotation, then scale. An axis scaled to 0 cannot
// be undone and gives 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 s = LossyScale();
  Vec3 v = Rotation().Inverse() * (world - Position());
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void Transform::SetPosition(Vec3 world) {
  Object* p = owner_->Parent();
  SetLocalPosition(p ? p->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  Object* p = owner_->Parent();
  SetLocalRotation(p ? p->transform().Rotation().Inverse() * world : world);
}

void Transform::SetWorldPoseFromPhysics(Vec3 p, Quat q) {
  Object* parent = owner_->Parent();
  if (parent) {
    localPosition_ = parent->transform().InverseTransformPoint(p);
    localRotation_ = (parent->transform().Rotation().Inverse() * q).Normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.Normalized();
  }
}

// ---- Component ----

int KindIndex(const std::type_info& concrete) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, int> kinds;
  std::lock_guard lock(mutex);
  // The size is read before the insertion, so the first class gets 0 and the next 1; a class
  // already present keeps its number.
  auto [it, added] = kinds.try_emplace(concrete, static_cast<int>(kinds.size()));
  return it->second;
}

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->GetScene(); }

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (owner_) ++owner_->changes_->enables;
  EnabledChanged();
}

// ---- Object ----

Object::Object(Scene* scene, std::string name)
    : scene_(scene), game_(&scene->game()), changes_(&game_->changes_), name_(std::move(name)) {}

Object::~Object() {
  token_.Kill();
  for (auto& c : components_) c->Token().Kill();
}

void Object::SetName(std::string name) {
  if (name == name_) return;
  std::string old = std::move(name_);
  name_ = std::move(name);
  if (scene_) scene_->Renamed(*this, old);
}

bool Object::FreshActiveInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

bool Object::WalkActiveInHierarchy() const {
  activeInHierarchy_ = FreshActiveInHierarchy();
  activeWalkedAt_ = changes_->hierarchy;
  return activeInHierarchy_;
}

// Compares only while the stamp is current, since an outdated answer may differ and is walked
// again on the next query.
void Object::VerifyActiveCache() const {
  if (activeWalkedAt_ == changes_->hierarchy && activeInHierarchy_ != FreshActiveInHierarchy())
    CacheMismatch("ActiveInHierarchy", name_);
}

void Object::SetActive(bool active) {
  if (active_ == active) return;
  bool was = ActiveInHierarchy();
  active_ = active;
  // Without this the next query would return the answer kept for `was`. Under a hidden parent both
  // answers are false, so no activation follows.
  ++changes_->hierarchy;
  if (ActiveInHierarchy() != was) ActivationChanged(was);
}

void Object::ActivationChanged(bool wasActive) {
  // An object built hidden gets its creation callbacks when first shown.
  if (!wasActive && scene_ && scene_->live_ && !scene_->building_) scene_->RunCreation(*this);
}

bool Object::IsDescendantOf(const Object* other) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

void Object::SetParent(Object* parent, bool keepWorld) {
  // Refusing itself and its own descendants as parent keeps the tree free of cycles, which the
  // upward walks need in order to end.
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
  bool wasActive = ActiveInHierarchy();
  // The world pose has to be read while the old parent is still linked.
  Vec3 wp = transform_.Position();
  Quat wr = transform_.Rotation();
  Vec3 ws = transform_.LossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  ++changes_->hierarchy;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    transform_.SetPosition(wp);
    transform_.SetRotation(wr);
    // A world scale of 6 under a parent scaled by 2 becomes a local 3. Where the parent's scale is
    // 0, the world value is stored as it is.
    Vec3 ps = parent_ ? parent_->transform().LossyScale() : Vec3{1, 1, 1};
    transform_.SetLocalScale(
        {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
  } else {
    // The local values stay, but the world pose may have moved with the new parent, so this counts
    // as a pose change.
    ++transform_.version_;
  }
  if (ActiveInHierarchy() != wasActive) ActivationChanged(wasActive);
}

void Object::AddComponent(std::unique_ptr<Component> c) {
  // Set before Register, whose Attached callback may reach the object through owner_.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (scene_) scene_->Register(ref);
  // Added at run time to a shown object: creation runs at once.
  if (auto* b = As<Behaviour>(&ref)) {
    if (scene_ && scene_->live_ && !scene_->building_ && created_ && ActiveInHierarchy() && !b->created_) {
      // Marked before the call, so a creation pass started from inside OnCreate does not run it
      // again.
      b->created_ = true;
      b->OnCreate();
    }
  }
}

}  // namespace eng
