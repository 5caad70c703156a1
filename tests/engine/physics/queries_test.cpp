// Rays, the layer matrix and the sizes of the collider shapes.
#include <functional>

#include "engine/physics/physics_fixture.h"

namespace {

using phys_test::Recorder;
using phys_test::World;

// One ray along +z through three boxes, with what it should meet.
struct RayCase {
  const char* name;
  eng::Vec3 origin;
  // Bit n lets the ray see layer n, so 1u << 8 sees layer 8 alone.
  uint32_t mask;
  float length;
  const char* expected;  // null: no hit
  // The world z of the face that is hit, not the length travelled: the ray starting at z = 4
  // expects 5.5 here and a hit distance of 1.5.
  float distance;
};

TEST(Raycast, FindsTheNearestColliderOnTheMaskedLayers) {
  // Each box is 1 deep, so its near face lies half a unit before its centre: 3.5, 5.5 and 7.5. A
  // length of 7 therefore ends short of the layer 8 box.
  const RayCase cases[] = {
      {"layer 8 only skips the nearer layer 0 box", {}, 1u << 8, 20, "Far", 7.5f},
      {"both layers: the nearer box", {}, (1u << 8) | 1u, 20, "Near", 3.5f},
      {"layer 3: the trigger in between", {}, 1u << 3, 20, "Zone", 5.5f},
      {"from inside the near box: not that box", {0, 0, 4}, ~0u, 20, "Zone", 5.5f},
      {"too short to reach layer 8", {}, 1u << 8, 7, nullptr, 0},
      {"empty mask", {}, 0, 20, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.Box("Near", {0, 0, 4}, {1, 1, 1});
    auto& zone = w.Box("Zone", {0, 0, 6}, {1, 1, 1}, true);
    zone.GetObject().layer = 3;
    auto& far = w.Box("Far", {0, 0, 8}, {1, 1, 1});
    far.GetObject().layer = 8;
    w.Steps(1);
    // The direction is deliberately not of unit length. Length and hit distance must still be in
    // world units: if 7 were counted in direction vectors the ray would reach z = 14 and hit the
    // far box.
    eng::RayHit hit = w.physics().Raycast(c.origin, {0, 0, 2}, c.length, c.mask);
    ASSERT_EQ(hit.hit, c.expected != nullptr);
    if (!c.expected) continue;
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->GetObject().Name(), c.expected);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.distance, c.distance - c.origin.z, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0, 1e-5f);
  }
}

TEST(Raycast, SkipsHiddenAndSwitchedOffCollidersAndSeesNewOnesAtOnce) {
  World w;
  auto& near = w.Box("Near", {0, 0, 4}, {1, 1, 1});
  w.Box("Far", {0, 0, 8}, {1, 1, 1});
  // Casts anew on each call, with no step in between, so a change has to show in the ray by
  // itself.
  auto first = [&] {
    eng::RayHit hit = w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, ~0u);
    return hit.hit ? hit.collider->GetObject().Name() : std::string("none");
  };
  EXPECT_EQ(first(), "Near");  // before any step
  near.SetEnabled(false);
  EXPECT_EQ(first(), "Far");
  near.SetEnabled(true);
  w.Steps(1);
  near.GetObject().SetActive(false);
  EXPECT_EQ(first(), "Far");
  near.GetObject().SetActive(true);
  // Its near face at 1.5 lies before the 3.5 of the box just shown again, so a hit by this name
  // means the new collider was found without a step.
  w.Box("Nearest", {0, 0, 2}, {1, 1, 1});
  EXPECT_EQ(first(), "Nearest");
}

TEST(Raycast, SeesAStaticColliderWhereCodeMovedIt) {
  World w;
  auto& box = w.Box("Box", {0, 0, 4}, {1, 1, 1});
  w.Steps(1);
  // The box has no body, so only its transform says where it went. A pose kept from the first step
  // would give 3.5 instead of 9.5.
  box.GetObject().transform().SetPosition({0, 0, 10});
  w.Steps(1);
  eng::RayHit hit = w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, ~0u);
  ASSERT_TRUE(hit.hit);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST(Raycast, SeesASensorWhereItsBodyWentInTheLastStep) {
  World w;
  eng::Object& runner = w.Make("Runner", {0, 0, 0});
  auto& body = runner.Add<eng::Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({50, 0, 0});  // a metre a step, far past the sensor's old bounds
  eng::Object& sensor = w.Make("Sensor", {0, 0, 0}, &runner);
  sensor.layer = 5;
  w.Shape<eng::SphereCollider>(sensor, true).radius = 0.25f;
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    w.Steps(1);
    // Read back rather than assumed, so the ray below goes down through the sphere's centre and
    // meets its top at 5 - 0.25 = 4.75.
    const float x = runner.transform().Position().x;
    ASSERT_NEAR(x, static_cast<float>(step), 0.05f);
    eng::RayHit hit = w.physics().Raycast({x, 5, 0}, {0, -1, 0}, 10, 1u << 5);
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.collider->GetObject().Name(), "Sensor");
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    // One step behind, where the sensor was before. Its radius of 0.25 cannot reach a ray a metre
    // away, so a hit here would mean stale bounds.
    EXPECT_FALSE(w.physics().Raycast({x - 1, 5, 0}, {0, -1, 0}, 10, 1u << 5).hit);
  }
}

struct LayerCase {
  const char* name;
  int ballLayer;
  int floorLayer;
  bool rests;
};

TEST(LayerCollision, SwitchedOffLayersPassThroughWhileOthersStillCollide) {
  const LayerCase cases[] = {
      {"0 on 12: off", 0, 12, false}, {"12 on 0: off", 12, 0, false}, {"3 on 12", 3, 12, true},
      {"0 on 0", 0, 0, true},         {"12 on 12", 12, 12, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // Set as (0, 12) and asked as (12, 0): the order of the two layers must not matter.
    w.physics().SetLayerCollision(0, 12, false);
    EXPECT_FALSE(w.physics().LayersCollide(12, 0));
    EXPECT_TRUE(w.physics().LayersCollide(0, 3));
    auto& floor = w.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor.GetObject().layer = c.floorLayer;
    auto& floorLog = floor.GetObject().Add<Recorder>();
    auto& ball = w.Ball("Ball", {0, 1, 0}, {});
    // Ball() turns gravity off, and without it the ball would hang at y = 1 in every case.
    ball.SetUseGravity(true);
    ball.GetObject().layer = c.ballLayer;
    w.Steps(100);
    float y = ball.GetObject().transform().Position().y;
    if (c.rests) {
      // The floor's top is at -0.5 + 0.5 = 0, so the ball's centre rests one radius above it.
      EXPECT_NEAR(y, 0.5f, 0.05f);
      // One event for the whole rest, not one for each step of touching.
      EXPECT_EQ(floorLog.Count("contact"), 1);
    } else {
      EXPECT_LT(y, -5);
      EXPECT_TRUE(floorLog.events.empty());
    }
  }
}

TEST(LayerCollision, SwitchedOffLayersHaveNoTriggerOverlaps) {
  World w;
  w.physics().SetLayerCollision(0, 12, false);
  auto& zone = w.Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  zone.GetObject().layer = 12;
  auto& zoneLog = zone.GetObject().Add<Recorder>();
  auto& runner = w.Ball("Runner", {0, 0, 0}, {});
  auto& rival = w.Ball("Rival", {1, 0, 0}, {});
  // The control: layer 5 still meets layer 12, so the zone's silence about the runner comes from
  // the matrix and not from a deaf zone.
  rival.GetObject().layer = 5;
  (void)runner;
  w.Steps(5);
  EXPECT_EQ(zoneLog.Count("enter", "Runner"), 0);
  EXPECT_EQ(zoneLog.Count("enter", "Rival"), 1);
}

TEST(LayerCollision, SwitchingOffWhileTouchingDropsThePair) {
  World w;
  auto& floor = w.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  floor.GetObject().layer = 12;
  auto& ball = w.Ball("Ball", {0, 0.5f, 0}, {});
  ball.SetUseGravity(true);
  w.Steps(50);
  EXPECT_NEAR(ball.GetObject().transform().Position().y, 0.5f, 0.05f);
  // The ball already rests on the floor here, so a contact kept from earlier steps would go on
  // holding it up.
  w.physics().SetLayerCollision(12, 0, false);
  w.Steps(50);
  EXPECT_LT(ball.GetObject().transform().Position().y, -2);
  w.physics().SetLayerCollision(12, 0, true);
  EXPECT_TRUE(w.physics().LayersCollide(0, 12));
}

TEST(LayerCollision, SwitchingOffEndsAnOverlapAndSwitchingOnStartsItAgain) {
  World w;
  auto& zone = w.Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  zone.GetObject().layer = 12;
  auto& zoneLog = zone.GetObject().Add<Recorder>();
  eng::Object& runner = w.Make("Runner", {0, 0, 0});
  runner.Add<eng::Rigidbody>().SetUseGravity(false);
  // Nothing moves in this test, and the sensor stays well inside the zone, which reaches 2 units
  // each way. Every enter and leave after the first comes from the layer switch alone.
  w.Shape<eng::SphereCollider>(w.Make("Sensor", {0, 0, 1}, &runner), true);
  w.Steps(3);
  EXPECT_EQ(zoneLog.Count("enter", "Sensor"), 1);
  w.physics().SetLayerCollision(0, 12, false);
  w.Steps(3);
  EXPECT_EQ(zoneLog.Count("leave", "Sensor"), 1);
  w.physics().SetLayerCollision(0, 12, true);
  w.Steps(3);
  // Counts run over the whole test, so 2 is the first enter plus one new one.
  EXPECT_EQ(zoneLog.Count("enter", "Sensor"), 2);
}

struct RestCase {
  const char* name;
  std::function<void(World&, eng::Object&)> make;
  float restingY;  // of the object's origin, on a floor whose top is y = 0
};

TEST(Colliders, ShapesRestAtTheirSizeScaleAndOffset) {
  // The resting height is how far the shape's lowest point lies below the object's origin.
  const RestCase cases[] = {
      {"box, full extents",
       [](World& w, eng::Object& o) {
         w.Shape<eng::BoxCollider>(o).size = {1, 2, 1};
       },
       1},
      {"box on a scaled object",
       [](World& w, eng::Object& o) {
         w.Shape<eng::BoxCollider>(o).size = {1, 1, 1};
         o.transform().SetLocalScale({1, 3, 1});
       },
       1.5f},
      {"sphere", [](World& w, eng::Object& o) { w.Shape<eng::SphereCollider>(o).radius = 0.7f; }, 0.7f},
      {"sphere with centre offset",
       [](World& w, eng::Object& o) {
         auto& s = w.Shape<eng::SphereCollider>(o);
         s.radius = 0.5f;
         // The sphere's bottom is now 0.5 above the origin, so the origin ends up below the
         // floor's top.
         s.center = {0, 1, 0};
       },
       -0.5f},
      {"capsule upright",
       [](World& w, eng::Object& o) {
         auto& c = w.Shape<eng::CapsuleCollider>(o);
         c.radius = 0.5f;
         // The height includes both round ends: half of 3 is 1.5, where a height of the straight
         // part alone would give 2.
         c.height = 3;
       },
       1.5f},
      {"capsule lying on its side",
       [](World& w, eng::Object& o) {
         auto& c = w.Shape<eng::CapsuleCollider>(o);
         c.radius = 0.5f;
         c.height = 3;
         o.transform().SetRotation(eng::Quat::Euler(0, 0, 90));
       },
       0.5f},
      {"two boxes make one body",
       [](World& w, eng::Object& o) {
         w.Shape<eng::BoxCollider>(o).size = {1, 1, 1};
         auto& low = w.Shape<eng::BoxCollider>(o);
         low.size = {1, 1, 1};
         // This box reaches from -2.5 to -1.5, clear of the first. If only the first counted, the
         // origin would rest at 0.5.
         low.center = {0, -2, 0};
       },
       2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    eng::Object& o = w.Make("Thing", {0, 4, 0});
    c.make(w, o);
    o.Add<eng::Rigidbody>();
    // Three seconds at 0.02 a step, enough to fall from y = 4 and settle.
    w.Steps(150);
    EXPECT_NEAR(o.transform().Position().y, c.restingY, 0.03f);
  }
}

}  // namespace
