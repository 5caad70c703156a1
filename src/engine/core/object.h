#pragma once
// Scene objects, their transforms and components.
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/change_counters.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Object;
class Scene;
class Game;
class Component;
class Behaviour;

// Whether a component class overrides the per-frame and per-step callbacks; the game loop skips
// behaviours that would only run the empty defaults.
struct CallbackUse {
  bool frame = true;
  bool step = true;
};
template <class T>
constexpr CallbackUse CallbackUseOf() {
  if constexpr (requires {
                  &T::OnFrame;
                  &T::OnPhysicsStep;
                }) {
    return {!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>,
            !std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>};
  } else {
    return {};
  }
}

// Maps references inside a copied template onto the copy.
class RefRemap {
 public:
  std::unordered_map<const void*, void*> map;  // original object/component -> copy
  template <class T>
  void operator()(Ref<T>& ref) const {
    auto it = map.find(static_cast<const void*>(ref.RawAddress()));
    if (it != map.end() && ref.Get()) ref.Reset(static_cast<T*>(it->second));
  }
  template <class T>
  void operator()(T*& raw) const {
    auto it = map.find(static_cast<const void*>(raw));
    if (it != map.end()) raw = static_cast<T*>(it->second);
  }
  template <class T>
  void operator()(std::vector<Ref<T>>& refs) const {
    for (auto& r : refs) (*this)(r);
  }
};

class Transform {
 public:
  explicit Transform(Object* owner) : owner_(owner) {}

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEuler(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

  inline Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
  // Turns about the object's own axes: local rotation becomes local rotation × Euler(deg).
  void RotateSelf(Vec3 eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }

  Vec3 Forward() const { return Rotation().Forward(); }
  Vec3 Up() const { return Rotation().Up(); }
  Vec3 Right() const { return Rotation().Right(); }
  // Own-frame vector (sideways, up, forward) to world, by rotation only.
  Vec3 TransformDirection(Vec3 v) const { return Rotation() * v; }
  Vec3 InverseTransformDirection(Vec3 v) const { return Rotation().Inverse() * v; }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Grows whenever this object's own pose is set; physics uses it to notice teleports.
  uint64_t PoseVersion() const { return version_; }
  // Physics writes simulated poses through this, without counting it as a teleport.
  void SetWorldPoseFromPhysics(Vec3 p, Quat q);

 private:
  friend class Object;
  friend class Scene;
  Vec3 WorldPosition() const;  // Position of an object with a parent
  Object* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;
};

// A small dense number per concrete component class, given when the first of its kind is seen.
int KindIndex(const std::type_info& concrete);
template <class T>
int KindIndexOf() {
  static const int index = KindIndex(typeid(T));
  return index;
}

class Component {
 public:
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& GetObject() const { return *owner_; }
  Transform& transform() const;
  Game& game() const;
  Scene& scene() const;
  AliveToken& Token() { return token_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);

  // Copies for template spawning; RemapRefs re-points references into the copy.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void RemapRefs(const RefRemap&) {}

  // The component joined or left a live scene (physics registers here).
  virtual void Attached() {}
  virtual void Detached() {}
  virtual void EnabledChanged() {}
  // Unknown classes use both callbacks.
  virtual CallbackUse Callbacks() const { return {}; }

  // The concrete class's kind number; copies keep it.
  int Kind() const {
    if (kind_ < 0) kind_ = KindIndex(typeid(*this));
    return kind_;
  }

 private:
  friend class Object;
  friend class Scene;
  mutable int kind_ = -1;
  Object* owner_ = nullptr;
  AliveToken token_;
  bool enabled_ = true;
};

// The component as a T, or null. Whether a kind is a T is asked of dynamic_cast once per
// thread and kind, then read from a table: lookups in the frame loop cost an index, not a
// walk of the type hierarchy with its name comparisons.
template <class T>
T* As(Component* c) {
  using Plain = std::remove_cv_t<T>;
  static_assert(std::is_base_of_v<Component, Plain>);
  if (!c) return nullptr;
  if constexpr (std::is_same_v<Plain, Component>) {
    return c;
  } else {
    // By kind: 0 not asked yet, 1 no, 2 yes. Constant-initialised, so a lookup needs no guard;
    // threads that race to fill an entry write the same answer.
    constexpr size_t kKinds = 1024;
    static std::atomic<signed char> matches[kKinds];
    const auto kind = static_cast<size_t>(c->Kind());
    if (kind >= kKinds) return dynamic_cast<Plain*>(c);
    signed char m = matches[kind].load(std::memory_order_relaxed);
    if (m == 0) {
      m = dynamic_cast<Plain*>(c) != nullptr ? 2 : 1;
      matches[kind].store(m, std::memory_order_relaxed);
    }
    return m == 2 ? static_cast<Plain*>(c) : nullptr;
  }
}
template <class T>
const T* As(const Component* c) {
  return As<T>(const_cast<Component*>(c));
}

// CRTP helper: gives a component a copying Clone.
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  // A class derived further without its own Cloneable may override what Derived does not.
  CallbackUse Callbacks() const override {
    return typeid(*this) == typeid(Derived) ? CallbackUseOf<Derived>() : CallbackUse{};
  }
};

class Object {
 public:
  Object(Scene* scene, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  std::string tag;
  int layer = 0;
  bool keepAcrossLoads = false;

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const {
    return activeWalkedAt_ == changes_->hierarchy ? activeInHierarchy_ : WalkActiveInHierarchy();
  }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* Parent() const { return parent_; }
  const std::vector<Object*>& Children() const { return children_; }
  // keepWorld: the world pose stays and local values are recomputed; otherwise local values stay.
  void SetParent(Object* parent, bool keepWorld = true);
  bool IsDescendantOf(const Object* other) const;

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->kind_ = KindIndexOf<T>();
    T& ref = *c;
    AddComponent(std::move(c));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  // Searches this object, then its descendants depth first.
  template <class T>
  T* GetInChildren(bool includeHidden = false) const {
    if (auto* t = Get<T>()) return t;
    for (Object* c : children_) {
      if (!includeHidden && !c->ActiveSelf()) continue;
      if (auto* t = c->GetInChildren<T>(includeHidden)) return t;
    }
    return nullptr;
  }
  // This object or the nearest ancestor carrying T.
  template <class T>
  T* GetInParents() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->Get<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  Scene& GetScene() const { return *scene_; }
  Game& game() const { return *game_; }
  AliveToken& Token() { return token_; }
  bool Destroyed() const { return destroyed_; }

  void AddComponent(std::unique_ptr<Component> c);

 private:
  friend class Scene;
  friend class Game;
  friend class Transform;
  friend class Component;
  void ActivationChanged(bool wasActive);
  bool WalkActiveInHierarchy() const;
  bool FreshActiveInHierarchy() const;
  // Checks the kept ActiveInHierarchy answer against a fresh walk (the game's cache checks).
  void VerifyActiveCache() const;

  Scene* scene_;
  Game* game_;               // kept beside the scene: behaviours reach the game many times a frame
  ChangeCounters* changes_;  // the game's, read on every ActiveInHierarchy
  std::string name_;
  bool active_ = true;
  // ActiveInHierarchy as last walked, good while no object of this game was shown, hidden or
  // re-parented since (its hierarchy count is unchanged).
  mutable bool activeInHierarchy_ = true;
  mutable uint64_t activeWalkedAt_ = ~uint64_t{0};
  bool destroyed_ = false;
  bool created_ = false;  // creation callbacks have run
  uint64_t serial_ = 0;   // creation order within its scene
  Transform transform_{this};
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  AliveToken token_;
};

inline Game& Component::game() const { return owner_->game(); }

inline Vec3 Transform::Position() const { return owner_->Parent() ? WorldPosition() : localPosition_; }

}  // namespace eng
