// A collider riding still on its body is skipped by the step until something about it changes:
// every change must still reach the world at the next step.
#include <functional>

#include "engine/physics/physics_fixture.h"

namespace {

using phys_test::Recorder;
using phys_test::World;

// A body at rest with a child trigger under an extra parent, and a box 3 units to the side.
struct Rig {
  World w;
  eng::Object* middle = nullptr;
  eng::Object* child = nullptr;
  eng::SphereCollider* sensor = nullptr;
  Recorder* log = nullptr;

  Rig() {
    w.Box("Box", {3, -3, 0}, {1, 1, 1});
    eng::Rigidbody& body = w.Ball("Runner", {0, 0, 0}, {}, 0.2f);
    middle = &w.Make("Middle", {0, 0, 0}, &body.GetObject());
    child = &w.Make("Sensor", {0, -3, 0}, middle);
    sensor = &w.Shape<eng::SphereCollider>(*child, true);
    sensor->radius = 0.3f;
    log = &child->Add<Recorder>();
    w.Steps(5);  // long enough to be skipped as unchanged
  }
};

TEST(RestingColliders, EveryKindOfChangeReachesTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> change;
  };
  const Case cases[] = {
      {"own pose",
       [](Rig& r) {
         r.child->transform().SetLocalPosition({3, -3, 0});
       }},
      {"a parent's pose",
       [](Rig& r) {
         r.middle->transform().SetLocalPosition({3, 0, 0});
       }},
      {"a parent's scale",
       [](Rig& r) {
         r.middle->transform().SetLocalScale({12, 1, 1});
       }},
      {"centre field",
       [](Rig& r) {
         r.sensor->center = {3, 0, 0};
       }},
      {"radius field", [](Rig& r) { r.sensor->radius = 2.8f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    ASSERT_EQ(r.log->Count("enter"), 0);
    c.change(r);
    r.w.Steps(1);
    EXPECT_EQ(r.log->Count("enter", "Box"), 1);
  }
}

TEST(RestingColliders, SwitchedOffOrHiddenThenBackTheyEnterAnew) {
  struct Case {
    const char* name;
    std::function<void(Rig&, bool)> set;
  };
  const Case cases[] = {
      {"collider switched off", [](Rig& r, bool on) { r.sensor->SetEnabled(on); }},
      {"own object hidden", [](Rig& r, bool on) { r.child->SetActive(on); }},
      {"a parent hidden", [](Rig& r, bool on) { r.middle->SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.child->transform().SetLocalPosition({3, -3, 0});
    r.w.Steps(5);
    ASSERT_EQ(r.log->Count("enter"), 1);
    c.set(r, false);
    r.w.Steps(5);
    EXPECT_EQ(r.log->Count("leave"), 0) << "leaving the world is silent";
    c.set(r, true);
    r.w.Steps(1);
    EXPECT_EQ(r.log->Count("enter", "Box"), 2);
  }
}

}  // namespace
