// Trigger and contact events: one enter and one leave per overlap, silence for colliders that
// leave the world, and no reports between colliders that no body moves.
#include <functional>

#include "engine/physics/physics_fixture.h"

namespace {

using phys_test::Recorder;
using phys_test::World;

using MakeShape = std::function<void(World&, eng::Object&)>;

struct ShapeCase {
  const char* name;
  MakeShape make;
};

TEST(TriggerEvents, EnterStayAndLeaveReportOnceEachWithTheOtherCollider) {
  const ShapeCase cases[] = {
      {"sphere", [](World& w, eng::Object& o) { w.Shape<eng::SphereCollider>(o).radius = 0.5f; }},
      {"capsule",
       [](World& w, eng::Object& o) {
         auto& c = w.Shape<eng::CapsuleCollider>(o);
         c.radius = 0.4f;
         c.height = 1.8f;
       }},
      {"box",
       [](World& w, eng::Object& o) {
         w.Shape<eng::BoxCollider>(o).size = {0.8f, 0.8f, 0.8f};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto& finish = w.Box("Finish", {0, 0, 0}, {2, 2, 2}, true);
    finish.GetObject().tag = "Finish";
    auto& finishLog = finish.GetObject().Add<Recorder>();
    eng::Object& runner = w.Make("Runner", {-4, 0, 0});
    runner.tag = "Runner";
    c.make(w, runner);
    auto& body = runner.Add<eng::Rigidbody>();
    body.SetUseGravity(false);
    // At speed 4, 50 steps of 0.02 s cover 4 units, from x = −4 to the trigger's centre. Another
    // 100 carry the runner to x = 8, far beyond the box's edge at 1.
    body.SetVelocity({4, 0, 0});
    auto& runnerLog = runner.Add<Recorder>();

    w.Steps(50);  // at the trigger's middle
    EXPECT_EQ(runnerLog.Count("enter"), 1);
    EXPECT_EQ(runnerLog.Count("leave"), 0);
    w.Steps(100);  // well past it
    // Exactly two entries means that the many steps spent inside added nothing. The size is
    // asserted before indexing, because reading past the end would be undefined behaviour.
    ASSERT_EQ(runnerLog.events.size(), 2u);
    EXPECT_EQ(runnerLog.events[0].kind, "enter");
    EXPECT_EQ(runnerLog.events[0].tag, "Finish");
    EXPECT_EQ(runnerLog.events[1].kind, "leave");
    EXPECT_EQ(runnerLog.events[1].tag, "Finish");
    // The trigger's own side gets the same pair of events, with the runner named as the other
    // collider.
    ASSERT_EQ(finishLog.events.size(), 2u);
    EXPECT_EQ(finishLog.events[0].kind, "enter");
    EXPECT_EQ(finishLog.events[0].tag, "Runner");
    EXPECT_EQ(finishLog.events[1].kind, "leave");
  }
}

TEST(TriggerEvents, TwoOverlappingObstaclesInOneTriggerGiveTwoEntersAndTwoLeaves) {
  World w;
  auto& a = w.Box("ObsA", {0, 0, 0}, {1, 1, 1});
  // A spans x from −0.5 to 0.5 and B from 0 to 1, so the sensor is inside both at once. Events are
  // counted per pair of colliders: being in A already must not swallow the enter for B.
  auto& b = w.Box("ObsB", {0.5f, 0, 0}, {1, 1, 1});
  auto& aLog = a.GetObject().Add<Recorder>();
  auto& bLog = b.GetObject().Add<Recorder>();
  eng::Object& sensor = w.Make("Sensor", {-4, 0, 0});
  w.Shape<eng::SphereCollider>(sensor, true).radius = 1;
  auto& body = sensor.Add<eng::Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({4, 0, 0});
  auto& log = sensor.Add<Recorder>();

  w.Steps(50);  // inside both
  EXPECT_EQ(log.Count("enter", "ObsA"), 1);
  EXPECT_EQ(log.Count("enter", "ObsB"), 1);
  EXPECT_EQ(log.Count("leave"), 0);
  w.Steps(100);
  EXPECT_EQ(log.Count("enter"), 2);
  EXPECT_EQ(log.Count("leave", "ObsA"), 1);
  EXPECT_EQ(log.Count("leave", "ObsB"), 1);
  // The two static obstacles overlap each other but never report it.
  for (auto* obstacleLog : {&aLog, &bLog}) {
    // A report between the two obstacles would make either log longer than the sensor's enter and
    // leave.
    ASSERT_EQ(obstacleLog->events.size(), 2u);
    EXPECT_EQ(obstacleLog->Count("enter", "Sensor"), 1);
    EXPECT_EQ(obstacleLog->Count("leave", "Sensor"), 1);
  }
}

TEST(ContactEvents, ASolidTouchReportsOnceNotOncePerStep) {
  World w;
  auto& floor = w.Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& floorLog = floor.GetObject().Add<Recorder>();
  auto& ball = w.Ball("Ball", {0, 2, 0}, {});
  ball.SetUseGravity(true);
  auto& ballLog = ball.GetObject().Add<Recorder>();

  w.Steps(150);  // falls, lands and rests for seconds
  // The floor's top is at 0 and the ball's radius is 0.5, so this shows it has landed and is
  // resting, in touch with the floor on step after step.
  EXPECT_LT(ball.GetObject().transform().Position().y, 0.6f);
  EXPECT_EQ(ballLog.Count("contact", "Floor"), 1);
  EXPECT_EQ(floorLog.Count("contact", "Ball"), 1);

  // Lifting the ball ends the touch, so the next landing counts as a new one and raises both
  // counts to 2.
  ball.GetObject().transform().SetPosition({0, 2, 0});
  ball.SetVelocity({});
  w.Steps(150);  // a second touch
  EXPECT_EQ(ballLog.Count("contact"), 2);
  EXPECT_EQ(floorLog.Count("contact"), 2);
  EXPECT_EQ(ballLog.events.size(), 2u);  // solid pairs give no trigger events
}

struct LeaveCase {
  const char* name;
  std::function<void(eng::Object& runner, eng::Object& trigger)> leave;
  std::function<void(eng::Object& runner, eng::Object& trigger)> comeBack;  // null: gone for good
};

// A collider that is hidden, switched off or destroyed drops out of its pairs silently: neither
// side hears a leave. When it returns while still overlapping, the pair counts as new and both
// sides get another enter.
TEST(TriggerEvents, ColliderLeavingTheWorldSendsNoLeaveAndEntersAnewWhenBack) {
  const LeaveCase cases[] = {
      {"runner hidden", [](eng::Object& r, eng::Object&) { r.SetActive(false); },
       [](eng::Object& r, eng::Object&) { r.SetActive(true); }},
      {"runner's parent hidden", [](eng::Object& r, eng::Object&) { r.Parent()->SetActive(false); },
       [](eng::Object& r, eng::Object&) { r.Parent()->SetActive(true); }},
      {"runner collider off", [](eng::Object& r, eng::Object&) { r.Get<eng::Collider>()->SetEnabled(false); },
       [](eng::Object& r, eng::Object&) { r.Get<eng::Collider>()->SetEnabled(true); }},
      {"trigger hidden", [](eng::Object&, eng::Object& t) { t.SetActive(false); },
       [](eng::Object&, eng::Object& t) { t.SetActive(true); }},
      {"runner destroyed", [](eng::Object& r, eng::Object&) { r.GetScene().Destroy(&r); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto& trigger = w.Box("Gate", {0, 0, 0}, {3, 3, 3}, true);
    auto& gateLog = trigger.GetObject().Add<Recorder>();
    // An extra parent, so that one row can hide the runner through its ancestor while the runner's
    // own active flag stays on.
    eng::Object& holder = w.Make("Holder", {0, 0, 0});
    eng::Object& runner = w.Make("Runner", {0, 0, 0}, &holder);
    w.Shape<eng::SphereCollider>(runner);
    runner.Add<eng::Rigidbody>().SetUseGravity(false);
    auto& runnerLog = runner.Add<Recorder>();

    for (int i = 0; i < 3; ++i) w.game.Frame(World::kStep);
    ASSERT_EQ(gateLog.Count("enter", "Runner"), 1);
    ASSERT_EQ(runnerLog.Count("enter", "Gate"), 1);

    c.leave(runner, trigger.GetObject());
    for (int i = 0; i < 5; ++i) w.game.Frame(World::kStep);
    EXPECT_EQ(gateLog.Count("leave"), 0);
    EXPECT_EQ(gateLog.Count("enter"), 1);
    // Without a way back the runner has been destroyed, and runnerLog with it, so the reference
    // must not be read past this point.
    if (!c.comeBack) continue;
    EXPECT_EQ(runnerLog.Count("leave"), 0);

    c.comeBack(runner, trigger.GetObject());
    for (int i = 0; i < 3; ++i) w.game.Frame(World::kStep);
    EXPECT_EQ(gateLog.Count("enter", "Runner"), 2);
    EXPECT_EQ(runnerLog.Count("enter", "Gate"), 2);
    // The earlier overlap must not be closed late either, when the collider comes back.
    EXPECT_EQ(gateLog.Count("leave") + runnerLog.Count("leave"), 0);
  }
}

TEST(TriggerEvents, ChildTriggerOfAMovingBodyFollowsItAndReportsItself) {
  World w;
  auto& obstacle = w.Box("Obs", {0, 0, 2}, {1, 1, 1});
  obstacle.GetObject().tag = "Obs";
  auto& obstacleLog = obstacle.GetObject().Add<Recorder>();
  eng::Object& runner = w.Make("Runner", {-6, 0, 0});
  auto& capsule = w.Shape<eng::CapsuleCollider>(runner);
  capsule.radius = 0.4f;
  capsule.height = 2;
  auto& body = runner.Add<eng::Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({4, 0, 0});
  auto& runnerLog = runner.Add<Recorder>();
  eng::Object& sensor = w.Make("Sensor", {0, 0, 2}, &runner);  // reaches out to the obstacle's row
  w.Shape<eng::SphereCollider>(sensor, true).radius = 0.5f;
  auto& sensorLog = sensor.Add<Recorder>();

  // The runner covers 4.4 units and puts the sensor at x = −1.6; with radius 0.5 it meets the
  // obstacle, whose edge is at −0.5, from x = −1. After 15 more steps it is at −0.4, and after 80
  // more at 6, well past.
  w.Steps(55);  // sensor still short of the obstacle
  EXPECT_EQ(sensorLog.events.size(), 0u);
  w.Steps(15);  // sensor over it
  EXPECT_EQ(sensorLog.Count("enter", "Obs"), 1);
  ASSERT_EQ(obstacleLog.events.size(), 1u);
  // The event names the child that holds the trigger, not the runner whose body moves it.
  EXPECT_EQ(obstacleLog.events[0].other, "Sensor");
  w.Steps(80);
  EXPECT_EQ(sensorLog.Count("leave", "Obs"), 1);
  EXPECT_EQ(sensorLog.events.size(), 2u);
  // The capsule passes beside the obstacle, and a body's own colliders never meet each other.
  EXPECT_TRUE(runnerLog.events.empty());
}

TEST(TriggerEvents, ATeleportedBodyAndItsChildTriggerArriveInTheSameStep) {
  World w;
  auto& zone = w.Box("Zone", {20, 0, 0}, {4, 4, 4}, true);
  auto& zoneLog = zone.GetObject().Add<Recorder>();
  eng::Object& runner = w.Make("Runner", {0, 0, 0});
  w.Shape<eng::SphereCollider>(runner).radius = 0.3f;
  runner.Add<eng::Rigidbody>().SetUseGravity(false);
  w.Shape<eng::SphereCollider>(w.Make("Sensor", {0, 0, 1}, &runner), true).radius = 0.3f;
  // The body and its child settle in the world at the old place first, so the next step has to
  // deal with a real jump and not a first placement.
  w.Steps(3);
  runner.transform().SetPosition({20, 0, 0});
  w.Steps(1);
  EXPECT_EQ(zoneLog.Count("enter", "Runner"), 1);
  // The child trigger must move with its body before overlaps are looked for. If it lagged behind
  // by a step, this count would still be 0.
  EXPECT_EQ(zoneLog.Count("enter", "Sensor"), 1);
}

struct PairCase {
  const char* name;
  std::function<void(World&)> build;  // builds "Other"; the trigger "Zone" is at the origin
  int enters;
};

TEST(TriggerEvents, PairsReportOnlyWhenOneSideMovesWithABody) {
  const PairCase cases[] = {
      {"static wall in a static trigger",
       [](World& w) {
         w.Box("Other", {0.5f, 0, 0}, {1, 1, 1});
       },
       0},
      {"static trigger in a static trigger",
       [](World& w) {
         w.Box("Other", {0.5f, 0, 0}, {1, 1, 1}, true);
       },
       0},
      {"static wall moved into it by code",
       [](World& w) {
         auto& box = w.Box("Other", {10, 0, 0}, {1, 1, 1});
         // The wall has to be in the world outside the zone before it is moved. Moving it through
         // its transform brings it to overlap the zone, but without a body on either side that
         // gives no event.
         w.Steps(2);
         box.GetObject().transform().SetPosition({0.5f, 0, 0});
       },
       0},
      {"kinematic body in a static trigger",
       [](World& w) {
         auto& box = w.Box("Other", {0.5f, 0, 0}, {1, 1, 1});
         // The body stands still, so having one is what makes the pair report, not actual
         // movement.
         box.GetObject().Add<eng::Rigidbody>().SetKinematic(true);
       },
       1},
      {"kinematic body's child trigger in a static trigger",
       [](World& w) {
         eng::Object& root = w.Make("Root", {0.5f, 0, 0});
         // The body sits on the root, which has no collider of its own; the child's trigger counts
         // as part of that body.
         root.Add<eng::Rigidbody>().SetKinematic(true);
         w.Shape<eng::SphereCollider>(w.Make("Other", {}, &root), true);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto& zone = w.Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.GetObject().Add<Recorder>();
    c.build(w);
    w.Steps(10);
    EXPECT_EQ(zoneLog.Count("enter", "Other"), c.enters);
    // Checks the full log too, so events of another kind or from another collider also fail the
    // row.
    EXPECT_EQ(zoneLog.events.size(), static_cast<size_t>(c.enters));
  }
}

// Hides every collider tagged "Victim" that enters it.
class HideOnEnter : public eng::Cloneable<HideOnEnter, eng::Behaviour> {
 public:
  void OnTriggerEnter(eng::Collider& other) override {
    // This switches an object off in the middle of event delivery, so the dispatch has to notice
    // the change before it calls the next listener.
    if (other.Tag() == "Victim") other.GetObject().SetActive(false);
  }
};

TEST(TriggerEvents, ACallbackThatHidesTheOtherSideStopsTheRestOfThatEvent) {
  World w;
  auto& gate = w.Box("Gate", {0, 0, 0}, {3, 3, 3}, true);
  // Has to be added before the Recorder: the test relies on this behaviour being called first, so
  // that the victim is already hidden when the Recorder's turn comes.
  gate.GetObject().Add<HideOnEnter>();
  auto& gateLog = gate.GetObject().Add<Recorder>();
  auto& victim = w.Ball("Victim", {-0.8f, 0, 0}, {});
  victim.GetObject().tag = "Victim";
  auto& victimLog = victim.GetObject().Add<Recorder>();
  // Both balls lie within the gate, which reaches 1.5 each way, but their centres are 1.6 apart,
  // so they do not touch and add no contact to the logs.
  auto& bystander = w.Ball("Bystander", {0.8f, 0, 0}, {});
  auto& bystanderLog = bystander.GetObject().Add<Recorder>();

  w.Steps(5);
  EXPECT_FALSE(victim.GetObject().ActiveSelf());
  EXPECT_EQ(gateLog.Count("enter", "Victim"), 0);  // hidden by the behaviour before it
  EXPECT_TRUE(victimLog.events.empty());
  // Only the hidden victim's event is cut short; the bystander's enter still reaches both sides.
  EXPECT_EQ(gateLog.Count("enter", "Bystander"), 1);
  EXPECT_EQ(bystanderLog.Count("enter", "Gate"), 1);
  EXPECT_EQ(gateLog.Count("leave"), 0);
}

// A switched-off behaviour hears nothing of the physics, while an enabled one beside it on the
// same object does: a runner whose controller is off (countdown, finished) ignores an obstacle.
// Switching it on again lets it hear the next event, not the ones it missed.
TEST(ContactEvents, DisabledBehaviourGetsNoEventsAndHearsTheNextOnceEnabled) {
  struct Case {
    const char* name;
    bool trigger;  // the floor is a trigger volume rather than solid
    const char* kind;
  };
  // A solid floor reports a contact and a trigger floor an enter, so both delivery paths have to
  // respect the switch.
  const Case cases[] = {{"contact", false, "contact"}, {"trigger", true, "enter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto& floor = w.Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, c.trigger);
    auto& floorOff = floor.GetObject().Add<Recorder>();
    floorOff.SetEnabled(false);
    auto& ball = w.Ball("Ball", {0, 2, 0}, {0, -4, 0});
    auto& on = ball.GetObject().Add<Recorder>();
    auto& off = ball.GetObject().Add<Recorder>();
    off.SetEnabled(false);

    w.Steps(50);  // touches down (or passes into the volume)
    // The enabled Recorder is the control: without it, an empty log beside it could just mean that
    // nothing was touched.
    EXPECT_EQ(on.Count(c.kind, "Floor"), 1) << "the event happened";
    EXPECT_TRUE(off.events.empty());
    EXPECT_TRUE(floorOff.events.empty()) << "the other side's switched-off behaviour hears nothing either";

    // Back above the floor, switched on, and down again.
    off.SetEnabled(true);
    floorOff.SetEnabled(true);
    ball.GetObject().transform().SetPosition({0, 4, 0});
    ball.SetVelocity({});
    // Five steps at rest above the floor let the old touch end, so the next descent starts a new
    // one.
    w.Steps(5);
    ball.SetVelocity({0, -4, 0});
    // From y = 4 at speed 4 the ball's underside reaches the floor after 3.5 units, about 44
    // steps, so 50 are enough.
    w.Steps(50);
    EXPECT_EQ(on.Count(c.kind, "Floor"), 2);
    // The count is 1 and not 2: the event that passed while the behaviour was off is not kept and
    // delivered later.
    EXPECT_EQ(off.Count(c.kind, "Floor"), 1) << "only the event after it was switched on";
    EXPECT_EQ(floorOff.Count(c.kind, "Ball"), 1);
  }
}

}  // namespace
