// Rigid bodies: gravity, drag, forces, springs, teleports, kinematic and frozen bodies, and
// runs that repeat bit for bit.
#include <cstring>
#include <memory>

#include "engine/physics/physics_fixture.h"

namespace {

using phys_test::World;
// The length of one physics step in seconds, which turns step counts into distances below: 50
// steps are one second.
constexpr float kDt = World::kStep;

struct GravityCase {
  const char* name;
  bool useGravity;
  eng::Vec3 worldGravity;
};

TEST(Rigidbody, VelocityGrowsByGravityTimesStepOrStaysWhenGravityIsOff) {
  const GravityCase cases[] = {
      {"gravity off", false, {0, -9.81f, 0}},
      {"default gravity", true, {0, -9.81f, 0}},
      {"world gravity changed", true, {1, -2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.physics().gravity = c.worldGravity;
    auto& body = w.Ball("Ball", {0, 0, 0}, {3, 1, -2});
    body.SetUseGravity(c.useGravity);
    // With gravity off the expected change is zero even though the world's gravity is still set,
    // so the body's switch has to win over the world.
    eng::Vec3 g = c.useGravity ? c.worldGravity : eng::Vec3{};
    for (int i = 0; i < 200; ++i) {
      eng::Vec3 before = body.Velocity();
      w.Steps(1);
      eng::Vec3 after = body.Velocity();
      if (!c.useGravity) {
        // Exact equality: without gravity a step must leave the velocity untouched, not merely
        // close.
        ASSERT_EQ(after, before) << "step " << i;
      } else {
        // Each step is measured against the one before, so rounding does not pile up over the 200
        // steps. Default gravity gives −9.81 × 0.02 = −0.1962 on y per step.
        ASSERT_NEAR(after.x - before.x, g.x * kDt, 1e-4f) << "step " << i;
        ASSERT_NEAR(after.y - before.y, g.y * kDt, 1e-4f) << "step " << i;
        ASSERT_NEAR(after.z - before.z, g.z * kDt, 1e-4f) << "step " << i;
      }
    }
  }
}

TEST(Rigidbody, LinearDragScalesVelocityEachStep) {
  const float drags[] = {0, 1, 2, 10, 60};  // 60 × 0.02 > 1: stops dead
  for (float drag : drags) {
    SCOPED_TRACE(drag);
    World w;
    auto& body = w.Ball("Ball", {0, 0, 0}, {5, 0, 0});
    body.linearDrag = drag;
    float expected = 5;
    for (int i = 0; i < 5; ++i) {
      w.Steps(1);
      // Drag 2 gives the factor 1 − 2 × 0.02 = 0.96, so 5 becomes 4.8 after one step. Drag 60
      // would give −0.2 and send the ball backwards, hence the clamp at zero.
      expected *= std::max(0.0f, 1 - drag * kDt);
      EXPECT_NEAR(body.Velocity().x, expected, 1e-5f);
    }
  }
}

TEST(Rigidbody, AddForceActsForOneStepOnly) {
  World w;
  auto& body = w.Ball("Ball", {0, 0, 0}, {});
  body.mass = 2;
  body.AddForce({10, 0, -4});
  w.Steps(1);
  eng::Vec3 v = body.Velocity();
  // Force over mass times step: 10 / 2 × 0.02 = 0.1 on x, and −0.04 on z.
  EXPECT_NEAR(v.x, 10 / 2.0f * kDt, 1e-6f);
  EXPECT_NEAR(v.z, -4 / 2.0f * kDt, 1e-6f);
  w.Steps(3);
  // No force is added again, so three more steps must leave all three components exactly as they
  // were. A force that was not cleared would keep speeding the ball up.
  EXPECT_EQ(body.Velocity(), v);
}

TEST(Rigidbody, VelocitySetBeforeTheFirstStepIsKeptAndUsed) {
  World w;
  eng::Object& o = w.Make("Ball", {1, 2, 3});
  auto& body = o.Add<eng::Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({2, 0, -1});
  // The value must read back before any step has run, and the steps that follow must then start
  // from it.
  EXPECT_EQ(body.Velocity(), (eng::Vec3{2, 0, -1}));
  w.Steps(10);
  eng::Vec3 p = o.transform().Position();
  // Ten steps are 0.2 s, so x goes from 1 to 1.4 and z from 3 to 2.8.
  EXPECT_NEAR(p.x, 1 + 2 * 10 * kDt, 1e-4f);
  EXPECT_NEAR(p.y, 2, 1e-6f);
  EXPECT_NEAR(p.z, 3 - 10 * kDt, 1e-4f);
}

TEST(Rigidbody, SettingThePositionTeleportsTheBodyAndKeepsItsVelocity) {
  World w;
  auto& body = w.Ball("Ball", {0, 0, 0}, {1, 0, 0});
  eng::Transform& t = body.GetObject().transform();
  w.Steps(10);
  EXPECT_NEAR(t.Position().x, 10 * kDt, 1e-5f);
  t.SetPosition({5, 5, 5});
  w.Steps(1);
  // The step after the teleport starts at the new place and still moves the body at its old speed
  // of 1, giving 5.02 and not 5.
  EXPECT_NEAR(t.Position().x, 5 + kDt, 1e-5f);
  EXPECT_NEAR(t.Position().y, 5, 1e-6f);
  EXPECT_EQ(body.Velocity(), (eng::Vec3{1, 0, 0}));
}

TEST(Rigidbody, SettingTheRotationTurnsTheBodyAndItsShape) {
  World w;
  eng::Object& o = w.Make("Log", {0, 0, 0});
  auto& capsule = w.Shape<eng::CapsuleCollider>(o);
  capsule.radius = 0.5f;
  capsule.height = 4;
  o.Add<eng::Rigidbody>().SetUseGravity(false);
  // A ray straight down at x = 1.5 from y = 5. The upright capsule reaches only to x = 0.5; lying
  // along x it spans −2 to 2 and crosses the ray.
  auto probe = [&] { return w.physics().Raycast({1.5f, 5, 0}, {0, -1, 0}, 10, ~0u); };
  w.Steps(1);
  EXPECT_FALSE(probe().hit);  // standing up, the capsule is beside the ray
  eng::Quat lying = eng::Quat::Euler(0, 0, 90);
  o.transform().SetRotation(lying);
  w.Steps(3);
  // Rotation frozen: it stays as set (give or take the rounding of renormalising).
  EXPECT_NEAR(phys_test::SameRotation(o.transform().Rotation(), lying), 1, 1e-6f);
  auto hit = probe();
  ASSERT_TRUE(hit.hit);
  // The lying capsule's top is at its radius, y = 0.5, so the ray travels 5 − 0.5 = 4.5. A hit
  // there shows that the collision shape turned, not just the transform.
  EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
}

TEST(Rigidbody, KinematicBodyIgnoresGravityAndCarriesWhatLandsOnIt) {
  World w;
  eng::Object& lift = w.Make("Lift", {0, 0, 0});
  w.Shape<eng::BoxCollider>(lift).size = {4, 1, 4};
  auto& liftBody = lift.Add<eng::Rigidbody>();
  liftBody.SetKinematic(true);
  auto& ball = w.Ball("Ball", {0, 2, 0}, {});
  ball.SetUseGravity(true);
  w.Steps(100);
  EXPECT_EQ(lift.transform().Position(), (eng::Vec3{0, 0, 0}));
  // The lift's top is at 0.5 and the ball's radius adds another 0.5, so its centre rests at 1.
  EXPECT_NEAR(ball.GetObject().transform().Position().y, 1, 0.05f);
  lift.transform().SetPosition({0, -3, 0});
  w.Steps(100);
  // The lift's top is now at −2.5, so the ball comes to rest with its centre at −2. Two seconds
  // are ample for a fall of 3 units.
  EXPECT_NEAR(ball.GetObject().transform().Position().y, -2, 0.05f);
}

TEST(Rigidbody, FrozenRotationHoldsThroughAContactAndFreeRotationTips) {
  for (bool freeze : {true, false}) {
    SCOPED_TRACE(freeze ? "frozen" : "free");
    World w;
    w.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    // Tilted by 30°, the crate reaches about 0.68 below its centre, so it starts clear of the
    // floor at y = 0 and lands on an edge. That uneven landing is what tries to turn it.
    eng::Object& crate = w.Make("Crate", {0, 1.5f, 0});
    w.Shape<eng::BoxCollider>(crate).size = {1, 1, 1};
    eng::Quat tilt = eng::Quat::Euler(0, 0, 30);
    crate.transform().SetRotation(tilt);
    auto& body = crate.Add<eng::Rigidbody>();
    body.freezeRotation = freeze;
    w.Steps(200);
    eng::Quat q = crate.transform().Rotation();
    if (freeze) EXPECT_NEAR(phys_test::SameRotation(q, tilt), 1, 1e-6f);
    else EXPECT_LT(phys_test::SameRotation(q, tilt), 0.999f);  // it fell onto a face
  }
}

TEST(Rigidbody, SwitchedToKinematicMidFallItStaysWhereItIs) {
  World w;
  auto& ball = w.Ball("Ball", {0, 10, 0}, {});
  ball.SetUseGravity(true);
  w.Steps(20);
  ball.SetKinematic(true);
  // One step runs before the position is noted, so the switch may take effect within that step.
  // From then on the body must not move at all.
  w.Steps(1);
  eng::Vec3 held = ball.GetObject().transform().Position();
  w.Steps(50);
  EXPECT_EQ(ball.GetObject().transform().Position(), held);
  // Shows that the ball had really been falling before it was held.
  EXPECT_LT(held.y, 10);
  ball.SetKinematic(false);
  w.Steps(10);
  EXPECT_LT(ball.GetObject().transform().Position().y, held.y);
}

TEST(Rigidbody, TemplatesStayOutOfPhysicsAndTheirCopiesJoinIt) {
  World w;
  eng::Object& runner = w.game.templates().Create("Runner");
  runner.Add<eng::SphereCollider>();
  runner.Add<eng::Rigidbody>().SetUseGravity(false);
  // The trigger sits on a child of the template, so the copy has to bring along the whole tree and
  // not just the root.
  eng::Object& sensor = w.game.templates().Create("Sensor", &runner);
  sensor.transform().SetLocalPosition({0, 0, 2});
  sensor.Add<eng::SphereCollider>().isTrigger = true;
  // Zone spans z from 1 to 3. The copied sensor at (10,0,2) lands inside it, while the ray cast
  // down at z = 0 below passes it by and can meet the runner's copy.
  auto& zone = w.Box("Zone", {10, 0, 2}, {2, 2, 2}, true);
  auto& zoneLog = zone.GetObject().Add<phys_test::Recorder>();
  w.Steps(3);
  EXPECT_FALSE(w.physics().Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u).hit);  // the template sits here

  eng::Object& copy = w.scene().Instantiate(runner, {10, 0, 0}, eng::Quat::Identity());
  w.Steps(3);
  eng::RayHit hit = w.physics().Raycast({10, 5, 0}, {0, -1, 0}, 10, ~0u);
  ASSERT_TRUE(hit.hit);
  EXPECT_EQ(&hit.collider->GetObject(), &copy);
  EXPECT_EQ(zoneLog.Count("enter", "Sensor"), 1);
  // Making a copy must not pull the template itself into physics.
  EXPECT_FALSE(w.physics().Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u).hit);
}

struct SpringCase {
  const char* name;
  float mass;
  // When false, the spring takes its anchor from the body's position at the first step and adds
  // anchorOffset. When true, the given anchor is used as it stands, without the offset.
  bool anchorSet;
  float targetZ;
};

TEST(AxisSpring, PullsTheBodyToItsAnchorOnSprungAxesOnly) {
  const SpringCase cases[] = {
      {"anchor from the first step plus offset", 1, false, 2},
      {"heavier body, same motion", 5, false, 2},
      {"anchor given", 1, true, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto& body = w.Ball("Climber", {0, 0, 0}, {1, 0, 0});
    body.mass = c.mass;
    auto& spring = body.GetObject().Add<eng::AxisSpring>();
    // Damping 8 is 2 × √16, the critical value for unit mass, so the body settles without
    // swinging. The zeros leave x and y unsprung.
    spring.stiffness = {0, 0, 16};
    spring.damping = {0, 0, 8};
    spring.anchorOffset = {0, 0, 2};
    if (c.anchorSet) {
      // The offset of 2 is still set, yet the body must end at −3 and not at −1.
      spring.anchor = {0, 0, -3};
      spring.anchorSet = true;
    }
    w.Steps(300);
    eng::Vec3 p = body.GetObject().transform().Position();
    EXPECT_NEAR(p.z, c.targetZ, 0.01f);
    EXPECT_NEAR(p.x, 300 * kDt, 1e-3f);  // unsprung axes keep their motion
    EXPECT_EQ(p.y, 0);
    // Holds in the rows that began with false too: having taken its anchor, the spring marks it as
    // set, so later steps do not take a new one from the moving body.
    EXPECT_TRUE(spring.anchorSet);
  }
}

// A small climbing scene: capsules with springs, drag, sensors, obstacles and a floor, kicked
// away from the wall now and then.
class ClimbScene {
 public:
  World w;
  // Borrowed pointers to components of objects in w, good for as long as w keeps those objects.
  std::vector<eng::Rigidbody*> bodies;

  ClimbScene() {
    w.Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    w.Box("Wall", {0, 10, 1.5f}, {40, 20, 1});
    // Four columns by three rows. For i = 5 the remainder 1 gives x = −2 and the integer quotient
    // 1 gives y = 6, so i / 4 must stay an integer division. Each obstacle's back meets the wall's
    // face at z = 1.
    for (int i = 0; i < 12; ++i) w.Box("Obs", {-6.0f + (i % 4) * 4, 2.0f + (i / 4) * 4.0f, 0.6f}, {1, 0.5f, 0.8f});
    for (int i = 0; i < 4; ++i) {
      // The extra 0.3 × i shifts each climber further off its obstacle column, by 0, 0.3, 0.6 and
      // 0.9, so they meet the obstacles differently.
      eng::Object& o = w.Make("Climber", {-6.0f + i * 4 + 0.3f * i, 15, 0});
      auto& cap = w.Shape<eng::CapsuleCollider>(o);
      cap.radius = 0.4f;
      cap.height = 1.8f;
      cap.friction = 0.3f;
      auto& body = o.Add<eng::Rigidbody>();
      body.linearDrag = 0.5f * i;
      // Only the last climber may turn, so the repeat check covers free rotation as well as
      // frozen.
      body.freezeRotation = i != 3;
      auto& spring = o.Add<eng::AxisSpring>();
      spring.stiffness = {0, 0, 16};
      spring.damping = {0, 0, 1};
      // The climbers start at z = 0, so this anchors them at z = 1, on the wall's face, and keeps
      // pressing them against it. Damping 1 is far below critical, so kicks swing back and bounce.
      spring.anchorOffset = {0, 0, 1};
      w.Shape<eng::SphereCollider>(w.Make("Sensor", {0, -1, 0.5f}, &o), true).radius = 0.4f;
      bodies.push_back(&body);
    }
  }

  void Run(int steps) {
    for (int s = 0; s < steps; ++s, ++step) {
      // Every 60 steps each body is thrown away from the wall, at a sideways speed that differs
      // per climber. step counts on across calls, so ten Run(100) kick at the same moments as one
      // Run(1000).
      if (step % 60 == 0)
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetVelocity({0.5f * i, 2, -6});
      w.Steps(1);
    }
  }
  int step = 0;

  std::vector<float> Positions() const {
    std::vector<float> out;
    for (auto* b : bodies) {
      eng::Vec3 p = b->GetObject().transform().Position();
      eng::Quat q = b->GetObject().transform().Rotation();
      // Seven floats per body, position and then rotation, in a fixed order so that two lists can
      // be compared as raw memory.
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  }
};

TEST(PhysicsWorld, SameSceneGivesBitIdenticalPositionsInTwoWorlds) {
  auto first = std::make_unique<ClimbScene>();
  auto second = std::make_unique<ClimbScene>();
  std::vector<float> start = first->Positions();
  // Interleaved, so one world's state cannot leak into the other unnoticed.
  for (int i = 0; i < 10; ++i) {
    first->Run(100);
    second->Run(100);
  }
  std::vector<float> a = first->Positions(), b = second->Positions();
  // Must come first, since memcmp reads a.size() floats from both lists.
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats: 0 and −0 differ here although == calls them
  // equal.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // A third run after the others are gone.
  first.reset();
  second.reset();
  ClimbScene third;
  third.Run(1000);
  std::vector<float> c = third.Positions();
  EXPECT_EQ(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0);
  // And the scene did move.
  float moved = 0;
  // Guards against a pass in which nothing happened, as two motionless scenes would be identical
  // as well.
  for (size_t i = 0; i < a.size(); ++i) moved += std::fabs(a[i] - start[i]);
  EXPECT_GT(moved, 10);
}

}  // namespace
