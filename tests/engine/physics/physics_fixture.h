#pragma once
// Small physics scenes: a game with no services, objects with bodies and colliders, and a
// behaviour that writes down every physics event it gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace phys_test {

// 1 when two unit quaternions are the same rotation.
inline float SameRotation(eng::Quat a, eng::Quat b) { return std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z); }

struct Event {
  std::string kind;   // "enter", "leave" or "contact"
  std::string other;  // the other collider's object name
  std::string tag;    // and its tag
};

class Recorder : public eng::Cloneable<Recorder, eng::Behaviour> {
 public:
  std::vector<Event> events;
  void OnTriggerEnter(eng::Collider& o) override { Add("enter", o); }
  void OnTriggerLeave(eng::Collider& o) override { Add("leave", o); }
  void OnContactEnter(eng::Collider& o) override { Add("contact", o); }

  int Count(const std::string& kind, const std::string& other = "") const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
      return e.kind == kind && (other.empty() || e.other == other);
    }));
  }

 private:
  void Add(const char* kind, eng::Collider& o) { events.push_back({kind, o.GetObject().Name(), o.Tag()}); }
};

class World {
 public:
  static constexpr float kStep = 0.02f;

  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Scene& scene() { return game.scene(); }
  eng::PhysicsWorld& physics() { return game.scene().Physics(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) physics().Step(kStep);
  }

  eng::Object& Make(const std::string& name, eng::Vec3 position, eng::Object* parent = nullptr) {
    eng::Object& o = scene().Create(name, parent);
    o.transform().SetLocalPosition(position);
    return o;
  }

  template <class C>
  C& Shape(eng::Object& o, bool trigger = false) {
    C& c = o.Add<C>();
    c.isTrigger = trigger;
    return c;
  }

  eng::BoxCollider& Box(const std::string& name, eng::Vec3 position, eng::Vec3 size, bool trigger = false) {
    auto& box = Shape<eng::BoxCollider>(Make(name, position), trigger);
    box.size = size;
    return box;
  }

  // A sphere on a free body with gravity off, moving at `velocity`.
  eng::Rigidbody& Ball(const std::string& name, eng::Vec3 position, eng::Vec3 velocity, float radius = 0.5f) {
    eng::Object& o = Make(name, position);
    Shape<eng::SphereCollider>(o).radius = radius;
    auto& body = o.Add<eng::Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity(velocity);
    return body;
  }
};

}  // namespace phys_test
