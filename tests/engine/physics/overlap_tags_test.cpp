// Triggers that list the tags they hear: overlaps with other colliders reach neither side, and
// leaving them out of the contact pass changes nothing else in the world.
#include <cstring>
#include <memory>

#include "engine/physics/physics_fixture.h"

namespace {

using phys_test::Recorder;
using phys_test::World;

// A body moving along x through three static boxes, with a child trigger that hears `tags`.
struct Pass {
  World w;
  Recorder* sensorLog = nullptr;
  Recorder* obsLog = nullptr;
  Recorder* wallLog = nullptr;
  eng::SphereCollider* sensor = nullptr;

  explicit Pass(std::vector<std::string> tags) {
    auto& obs = w.Box("Obs", {0, 0, 0}, {1, 1, 1});
    obs.GetObject().tag = "Obs";
    obsLog = &obs.GetObject().Add<Recorder>();
    auto& wall = w.Box("Wall", {4, 0, 0}, {1, 1, 1});
    wall.GetObject().tag = "Wall";
    wallLog = &wall.GetObject().Add<Recorder>();
    auto& zone = w.Box("Zone", {8, 0, 0}, {1, 1, 1}, true);
    zone.GetObject().tag = "Zone";
    eng::Rigidbody& body = w.Ball("Runner", {-4, 3, 0}, {4, 0, 0}, 0.2f);
    eng::Object& child = w.Make("Sensor", {0, -3, 0}, &body.GetObject());
    sensor = &w.Shape<eng::SphereCollider>(child, true);
    sensor->radius = 0.4f;
    sensor->overlapTags = std::move(tags);
    sensorLog = &child.Add<Recorder>();
  }
};

TEST(OverlapTags, OnlyListedTagsReachEitherSide) {
  struct Case {
    const char* name;
    std::vector<std::string> tags;
    int obs, wall, zone;  // enters the sensor hears from each
  };
  const Case cases[] = {
      {"no list hears all", {}, 1, 1, 1},
      {"one tag", {"Obs"}, 1, 0, 0},
      {"two tags", {"Wall", "Zone"}, 0, 1, 1},
      {"a tag nothing has", {"Nothing"}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pass p(c.tags);
    p.w.Steps(200);  // through all three and out
    EXPECT_EQ(p.sensorLog->Count("enter", "Obs"), c.obs);
    EXPECT_EQ(p.sensorLog->Count("leave", "Obs"), c.obs);
    EXPECT_EQ(p.sensorLog->Count("enter", "Wall"), c.wall);
    EXPECT_EQ(p.sensorLog->Count("enter", "Zone"), c.zone);
    // The other side hears exactly what the sensor hears.
    EXPECT_EQ(p.obsLog->Count("enter"), c.obs);
    EXPECT_EQ(p.wallLog->Count("enter"), c.wall);
    EXPECT_EQ(p.wallLog->Count("leave"), c.wall);
  }
}

TEST(OverlapTags, AnOverlapLeftOutIsHeardOnceTheListAllowsIt) {
  Pass p({"Zone"});
  p.w.Steps(50);  // the sensor sits inside the first box
  EXPECT_EQ(p.sensorLog->Count("enter"), 0);
  p.sensor->GetObject().Parent()->Get<eng::Rigidbody>()->SetVelocity({});
  p.sensor->overlapTags.push_back("Obs");
  p.w.Steps(2);
  EXPECT_EQ(p.sensorLog->Count("enter", "Obs"), 1);
  p.sensor->overlapTags = {"Zone"};
  p.w.Steps(2);  // left out again: as if the two had moved apart
  EXPECT_EQ(p.sensorLog->Count("leave", "Obs"), 1);
  EXPECT_EQ(p.obsLog->Count("leave"), 1);
}

// Climbers touching a wall, a floor and obstacles, each with trigger boxes that hear nothing
// of what they overlap. Whether the contact pass works those overlaps out or not, the solid
// motion must be the same to the bit.
std::vector<float> Climb(bool listsTags) {
  World w;
  w.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  w.Box("Wall", {0, 10, 1.5f}, {40, 20, 1});
  for (int i = 0; i < 12; ++i) w.Box("Obs", {-6.0f + (i % 4) * 4, 2.0f + (i / 4) * 4.0f, 0.6f}, {1, 0.5f, 0.8f});
  std::vector<eng::Rigidbody*> bodies;
  for (int i = 0; i < 4; ++i) {
    eng::Object& o = w.Make("Climber", {-6.0f + i * 4 + 0.3f * i, 15, 0});
    auto& cap = w.Shape<eng::CapsuleCollider>(o);
    cap.radius = 0.4f;
    cap.height = 1.8f;
    cap.friction = 0.3f;
    auto& body = o.Add<eng::Rigidbody>();
    body.linearDrag = 0.5f * i;
    auto& spring = o.Add<eng::AxisSpring>();
    spring.stiffness = {0, 0, 16};
    spring.damping = {0, 0, 1};
    spring.anchorOffset = {0, 0, 1};
    for (float y : {-2.0f, 0.0f}) {
      auto& box = w.Shape<eng::BoxCollider>(w.Make("Look", {0, y, 0.8f}, &o), true);
      box.size = {1.5f, 2, 1.5f};
      if (listsTags) box.overlapTags = {"Nothing"};
    }
    bodies.push_back(&body);
  }
  for (int s = 0; s < 1500; ++s) {
    if (s % 60 == 0)
      for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetVelocity({0.5f * i, 2, -6});
    w.Steps(1);
  }
  std::vector<float> out;
  for (auto* b : bodies) {
    eng::Vec3 p = b->GetObject().transform().Position();
    out.insert(out.end(), {p.x, p.y, p.z});
  }
  return out;
}

TEST(OverlapTags, LeavingOverlapsOutKeepsSolidMotionBitIdentical) {
  std::vector<float> heard = Climb(false), unheard = Climb(true);
  ASSERT_EQ(heard.size(), unheard.size());
  EXPECT_EQ(std::memcmp(heard.data(), unheard.data(), heard.size() * sizeof(float)), 0);
}

// A follower's bounds are taken once after a step; a pose changed since must still be seen.
TEST(TriggerEvents, AChildTriggerMovedBetweenStepsMeetsWhatIsAtItsNewPlace) {
  World w;
  auto& box = w.Box("Box", {3, 0, 0}, {1, 1, 1});
  auto& boxLog = box.GetObject().Add<Recorder>();
  eng::Rigidbody& body = w.Ball("Runner", {0, 5, 0}, {}, 0.2f);
  eng::Object& child = w.Make("Sensor", {0, -3, 0}, &body.GetObject());
  w.Shape<eng::SphereCollider>(child, true).radius = 0.3f;
  auto& log = child.Add<Recorder>();
  w.Steps(5);
  EXPECT_EQ(log.Count("enter"), 0);
  child.transform().SetLocalPosition({3, -5, 0});  // into the box
  w.Steps(1);
  EXPECT_EQ(log.Count("enter", "Box"), 1);
  EXPECT_EQ(boxLog.Count("enter"), 1);
  child.transform().SetLocalPosition({0, -3, 0});
  w.Steps(1);
  EXPECT_EQ(log.Count("leave", "Box"), 1);
}

}  // namespace
