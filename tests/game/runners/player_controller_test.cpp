#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>

#include <string>

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/runners/player_controller.h"
#include "game/runners/wall_sensor.h"
#include "runner_scene.h"

namespace {

using runners_test::ExpectVec;
using runners_test::kDt;
using runners_test::RunFor;
using runners_test::Tagged;

// World velocities below are for a runner facing world +x (the spawn rotation, wall point at
// +x): own (sideways, up, forward) is world (forward, up, -sideways).
constexpr eng::Vec3 kDeathFallWorld{-8.5f, -20, 0};

// The player's runner as the template builds it, with gravity off so every velocity change
// below is the controller's.
struct PlayerRig {
  float step = kDt;  // one physics step a frame
  eng::Game game{StepConfig(step), {}};
  eng::Object& facing = game.scene().Create("PlayerLeft");
  eng::Object& runner = game.scene().Create("Player");
  eng::Object& sensorObj = game.scene().Create("GlobalColl", &runner);
  eng::Object& dummy = game.scene().Create("Feet", &runner);
  eng::Object& effect = game.scene().Create("HitEffect");
  eng::Rigidbody& body = runner.Add<eng::Rigidbody>();
  eng::CapsuleCollider& capsule = runner.Add<eng::CapsuleCollider>();
  dropline::WallSensor& sensor = sensorObj.Add<dropline::WallSensor>();
  eng::AnimationController& anim = runner.Add<eng::AnimationController>();
  dropline::PlayerController& ctl = runner.Add<dropline::PlayerController>();

  PlayerRig() : PlayerRig(kDt) {}
  explicit PlayerRig(float physicsStep) : step(physicsStep) {
    facing.transform().SetPosition({10, 0, 0});
    runner.transform().SetRotation(eng::Quat::Euler(0, 90, 0));
    body.SetUseGravity(false);
    effect.SetActive(false);
    ctl.facingPoint = &facing;
    ctl.wallSensorObject = &sensorObj;
    ctl.animator = &anim;
    ctl.feet = &dummy;
    ctl.hitEffect = &effect;
  }
  dropline::RaceState& race() { return dropline::Race(game); }
  eng::Vec3 V() const { return body.Velocity(); }
  void Hold(bool on) { game.input().pointerHeld = on; }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) game.Frame(step);
  }
  static eng::GameConfig StepConfig(float physicsStep) {
    eng::GameConfig c;
    c.fixedStep = physicsStep;
    return c;
  }
  // The runner pushes off on its first steps whatever it touches; this leaves it in flight.
  void PastOpeningPushOff() {
    do Frame();
    while (ctl.PushOffArmed());
  }
};

TEST(PlayerController, PushesOffAtFirstStepWithoutWall) {
  for (bool touchingWall : {false, true}) {
    SCOPED_TRACE(touchingWall ? "touching a wall" : "in the air");
    PlayerRig rig;
    rig.body.SetVelocity({3, -2, 4});
    rig.sensor.onWall = touchingWall;
    rig.Frame();
    // Backward at 11 with the vertical speed kept: on a wall the wall step did not zero it.
    ExpectVec(rig.V(), {-11, -2, 0});
    EXPECT_FALSE(rig.sensor.onWall);
    EXPECT_EQ(rig.anim.State(), "Jump");
    EXPECT_TRUE(rig.ctl.PushOffArmed());
  }
}

TEST(PlayerController, PushOffForcesBackwardSpeedUntilItsLengthIsSpent) {
  PlayerRig rig;
  int pushOffSteps = 0;
  for (int step = 0; step < 16; ++step) {
    const bool pushOff = rig.ctl.PushOffArmed() && rig.ctl.PushOffTime() <= 0.3f;
    const eng::Vec3 before{5, -0.5f * step, 7};  // whatever the physics left
    rig.body.SetVelocity(before);
    rig.Frame();
    if (pushOff) {
      ++pushOffSteps;
      ExpectVec(rig.V(), {-11, before.y, 0});
    } else {
      ExpectVec(rig.V(), before);  // flight: the runner flies on with what it has
    }
  }
  // Steps start at 0, 1/32, ... 9/32 s of push-off time, all within 0.3 s.
  EXPECT_EQ(pushOffSteps, 10);
  EXPECT_FALSE(rig.ctl.PushOffArmed());
}

// Counts the physics steps, to show each frame below runs exactly one.
class StepCounter : public eng::Cloneable<StepCounter, eng::Behaviour> {
 public:
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

// The lengths in steps at the step the game runs (0.02 s, which float sums do not hit exactly)
// as well as at 1/32 s: the push-off's steps while its time is within 0.3 s, and the wall steps
// until the 0.1 s dwell re-arms it.
TEST(PlayerController, PushOffAndWallDwellLastTheirStepsAtEachPhysicsStep) {
  struct Case {
    float step;
    int pushOffSteps, wallSteps;
  };
  const Case cases[] = {{0.02f, 16, 6}, {kDt, 10, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    PlayerRig rig(c.step);
    StepCounter& counter = rig.game.scene().Create("counter").Add<StepCounter>();
    int pushOffSteps = 0, frames = 0;
    for (; frames < 40; ++frames) {
      const eng::Vec3 before{5, -0.25f * static_cast<float>(frames), 7};
      rig.body.SetVelocity(before);
      rig.Frame();
      const eng::Vec3 v = rig.V();
      if (std::fabs(v.x + 11) < 1e-4f && std::fabs(v.z) < 1e-4f) ++pushOffSteps;
      else break;
    }
    EXPECT_EQ(pushOffSteps, c.pushOffSteps);
    EXPECT_FALSE(rig.ctl.PushOffArmed());

    rig.sensor.onWall = true;
    int wallSteps = 0;
    while (!rig.ctl.PushOffArmed() && wallSteps < 40) {
      rig.Frame();
      ++wallSteps;
    }
    EXPECT_EQ(wallSteps, c.wallSteps);
    EXPECT_EQ(counter.steps, frames + 1 + wallSteps) << "one physics step a frame";
  }
}

TEST(PlayerController, HoldBoostAddsBothPartsInFlightAndOnlyTheFirstOnAWall) {
  struct Case {
    const char* what;
    bool onWall;
    eng::Vec3 expected;
  };
  const Case cases[] = {
      // Both boosts: own (0, -0.15, -0.03).
      {"flight", false, {-0.03f, -0.15f, 0}},
      // First boost only, world (-0.015, -0.1, 0); the wall step then zeroes the vertical and
      // applies world x as own sideways, which is world -z.
      {"wall", true, {0, 0, 0.015f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRig rig;
    rig.PastOpeningPushOff();
    rig.body.SetVelocity({0, 0, 0});
    rig.sensor.onWall = c.onWall;
    rig.Hold(true);
    rig.Frame();
    ExpectVec(rig.V(), c.expected);
    EXPECT_FALSE(rig.ctl.PushOffArmed());  // a single wall step is below the dwell
  }
}

TEST(PlayerController, HoldingKeepsAddingInFlightAndReleasingChangesNothing) {
  PlayerRig rig;
  rig.PastOpeningPushOff();
  const eng::Vec3 start{-4, -3, 0};  // no sideways drift, so the runner keeps facing +x
  rig.body.SetVelocity(start);
  rig.Hold(true);
  rig.Frame(3);
  ExpectVec(rig.V(), start + eng::Vec3{-0.03f, -0.15f, 0} * 3);
  rig.Hold(false);
  const eng::Vec3 released = rig.V();
  rig.Frame(5);
  ExpectVec(rig.V(), released);
}

TEST(PlayerController, WallHoldsVerticalSpeedAndReArmsAfterATenthOfASecond) {
  PlayerRig rig;
  rig.PastOpeningPushOff();
  rig.sensor.onWall = true;
  int wallSteps = 0;
  while (!rig.ctl.PushOffArmed() && wallSteps < 20) {
    rig.body.SetVelocity({0, -5, 0});
    rig.Frame();
    ++wallSteps;
    EXPECT_NEAR(rig.V().y, 0, 1e-6f) << "wall step " << wallSteps;
    EXPECT_TRUE(rig.sensor.onWall);
  }
  EXPECT_EQ(wallSteps, 4);  // 3/32 s < 0.1 s <= 4/32 s
  rig.body.SetVelocity({0, -5, 0});
  rig.Frame();
  ExpectVec(rig.V(), {-11, -5, 0});
  EXPECT_FALSE(rig.sensor.onWall);
}

TEST(PlayerController, FacesItsWallPointAboutTheVerticalAxis) {
  struct Case {
    eng::Vec3 point;
    eng::Vec3 forward;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {{10, 0, 0}, {1, 0, 0}},
      {{0, 30, -5}, {0, 0, -1}},  // height plays no part
      {{-3, -4, 3}, {-h, 0, h}},
  };
  for (const Case& c : cases) {
    PlayerRig rig;
    rig.facing.transform().SetPosition(c.point);
    rig.game.Frame(0);  // per-frame work only, so no push-off moves the runner first
    ExpectVec(rig.runner.transform().Forward(), c.forward, "forward");
    ExpectVec(rig.runner.transform().Up(), {0, 1, 0}, "up");
  }
}

TEST(PlayerController, FacingFromTheSamePlaceAgainSetsTheSameTurnAgain) {
  PlayerRig rig;
  rig.facing.transform().SetPosition({-3, -4, 3});
  rig.game.Frame(0);
  const eng::Vec3 from = rig.runner.transform().Position();
  const eng::Quat first = rig.runner.transform().Rotation();
  // Turned away in between, from the same place: the frame turns it back to the same bits, and
  // sets the pose, which is what tells the physics, though nothing moved.
  rig.runner.transform().SetRotation(eng::Quat::Euler(0, 37, 0));
  const uint64_t before = rig.runner.transform().PoseVersion();
  rig.game.Frame(0);
  ASSERT_EQ(rig.runner.transform().Position(), from);
  EXPECT_GT(rig.runner.transform().PoseVersion(), before);
  const eng::Quat again = rig.runner.transform().Rotation();
  EXPECT_EQ(std::memcmp(&again, &first, sizeof again), 0);
}

TEST(PlayerController, RunnerRightUnderItsWallPointKeepsItsRotation) {
  PlayerRig rig;
  const eng::Quat turned = eng::Quat::Euler(0, 37, 0);
  rig.runner.transform().SetRotation(turned);
  rig.facing.transform().SetPosition(rig.runner.transform().Position() + eng::Vec3{0, 50, 0});
  rig.game.Frame(0);
  const eng::Quat q = rig.runner.transform().Rotation();
  ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  ExpectVec(rig.runner.transform().Forward(), turned.Forward());
}

TEST(PlayerController, ObstacleContactKillsAndFreezesTheCamera) {
  struct Case {
    const char* tag;
    bool fatal;
  };
  const Case cases[] = {{"Obs", true}, {"obs", false}, {"OBS", false}, {"LeftWall", false}, {"Corner", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    PlayerRig rig;
    rig.PastOpeningPushOff();
    const eng::Vec3 flying{-11, -3, 0};
    rig.body.SetVelocity(flying);
    rig.body.SetUseGravity(true);
    rig.sensor.onWall = true;
    rig.ctl.OnContactEnter(Tagged(rig.game.scene(), c.tag));
    EXPECT_EQ(rig.ctl.HitPending(), c.fatal);
    EXPECT_EQ(rig.ctl.IsDead(), c.fatal);
    EXPECT_EQ(rig.sensor.onWall, !c.fatal);
    EXPECT_EQ(rig.body.UseGravity(), !c.fatal);
    EXPECT_EQ(rig.effect.ActiveSelf(), c.fatal);
    ExpectVec(rig.V(), c.fatal ? kDeathFallWorld : flying);
    EXPECT_EQ(rig.anim.PlayCount("Death"), c.fatal ? 1 : 0);
    EXPECT_EQ(rig.race().CameraHeld(), c.fatal);
    EXPECT_FALSE(rig.race().Lost());
    EXPECT_FALSE(rig.race().Qualified());
    EXPECT_FALSE(rig.race().CameraOnWinner());
  }
}

TEST(PlayerController, SecondObstacleContactRestartsTheDeathFall) {
  PlayerRig rig;
  rig.PastOpeningPushOff();
  eng::Collider& obstacle = Tagged(rig.game.scene(), "Obs");
  rig.ctl.OnContactEnter(obstacle);
  RunFor(rig.game, 1.0);
  rig.body.SetVelocity({1, 2, 3});
  Seam(rig.race()).cameraHeld = false;
  rig.ctl.OnContactEnter(obstacle);
  ExpectVec(rig.V(), kDeathFallWorld);
  EXPECT_TRUE(rig.race().CameraHeld());
  EXPECT_EQ(rig.anim.PlayCount("Death"), 2);
  RunFor(rig.game, 0.875);
  EXPECT_TRUE(rig.effect.ActiveSelf());
  // The first hit's effect routine hides it 2 s after that hit, not after the second.
  RunFor(rig.game, 0.25);
  EXPECT_FALSE(rig.effect.ActiveSelf());
  ExpectVec(rig.V(), kDeathFallWorld);
}

TEST(PlayerController, TouchStaysDeadAfterRespawnUntilACleanWall) {
  PlayerRig rig;
  rig.PastOpeningPushOff();
  rig.ctl.OnContactEnter(Tagged(rig.game.scene(), "Obs"));
  rig.Hold(true);
  rig.Frame();  // a step runs before the level director has seen the hit
  EXPECT_TRUE(rig.ctl.HoldSpent());
  ExpectVec(rig.V(), kDeathFallWorld);  // no boost while dead
  rig.sensor.onWall = true;
  rig.game.Frame(0);  // a wall seen before the hit is taken does not revive the touch
  EXPECT_TRUE(rig.ctl.HoldSpent());
  EXPECT_FALSE(rig.sensor.onWall);  // and a dead runner drops it

  // The level director takes the hit, then puts the runner back.
  rig.ctl.SetHitPending(false);
  rig.ctl.SetDead(false);
  rig.body.SetVelocity({0, 0, 0});
  rig.Frame(3);
  ExpectVec(rig.V(), {0, 0, 0});
  EXPECT_TRUE(rig.ctl.HoldSpent());

  rig.sensor.onWall = true;
  rig.Frame();  // the wall reset comes after this frame's step
  EXPECT_FALSE(rig.ctl.HoldSpent());
  ExpectVec(rig.V(), {0, 0, 0});
  rig.Frame();
  ExpectVec(rig.V(), {0, 0, 0.015f});  // the first boost through a wall step, as above
}

TEST(PlayerController, LostRaceReappliesTheDeathFallEveryFrame) {
  PlayerRig rig;
  Seam(rig.race()).lost = true;
  rig.Hold(true);
  for (int frame = 1; frame <= 5; ++frame) {
    rig.body.SetVelocity({0, 9, 0});  // whatever the physics did, kept in the facing plane
    rig.body.SetUseGravity(true);
    rig.sensor.onWall = true;
    rig.Frame();
    ExpectVec(rig.V(), kDeathFallWorld);
    EXPECT_FALSE(rig.body.UseGravity());
    EXPECT_TRUE(rig.ctl.IsDead());
    EXPECT_FALSE(rig.sensor.onWall);
    EXPECT_EQ(rig.anim.PlayCount("Death"), frame);
  }
  EXPECT_FALSE(rig.race().CameraHeld());  // only an obstacle sets it
}

TEST(PlayerController, ScrollsRopeTexturesLateWhileHeld) {
  PlayerRig rig;
  eng::Material up, down, line;
  for (eng::Material* m : {&up, &down, &line}) m->mainTextureOffset = {0.5f, 0.25f};
  rig.ctl.ropeUpMaterial = &up;
  rig.ctl.ropeDownMaterial = &down;
  rig.ctl.strapMaterial = &line;
  rig.Hold(true);
  rig.Frame(2);
  rig.Hold(false);
  for (eng::Material* m : {&up, &down, &line}) EXPECT_EQ(m->mainTextureOffset, (eng::Vec2{0, 0}));
  // Held at 1/32 and 2/32 s, so the scroll steps land at 0.43 and 0.46 s.
  const float oneStep = 0.01f * kDt * 60;
  RunFor(rig.game, 0.34375);
  EXPECT_EQ(up.mainTextureOffset, (eng::Vec2{0, 0}));
  rig.Frame();  // 0.4375 s
  EXPECT_NEAR(up.mainTextureOffset.x, -oneStep, 1e-6f);
  rig.Frame();  // 0.46875 s
  EXPECT_NEAR(up.mainTextureOffset.x, -2 * oneStep, 1e-6f);
  EXPECT_NEAR(down.mainTextureOffset.x, -2 * oneStep, 1e-6f);
  EXPECT_NEAR(line.mainTextureOffset.y, -2 * oneStep, 1e-6f);
  EXPECT_EQ(up.mainTextureOffset.y, 0);
  EXPECT_EQ(line.mainTextureOffset.x, 0);
  RunFor(rig.game, 1.0);
  EXPECT_NEAR(up.mainTextureOffset.x, -2 * oneStep, 1e-6f);  // released: no more steps
}

// Every hold step scrolls once, on the first frame at least 0.4 s after that step's frame, by the
// step of that later frame; several may land in one long frame. Checked frame by frame against a
// queue kept here, over uneven frames, a release and a second hold.
TEST(PlayerController, EachHoldStepScrollsOnceOnTheFrameItsDelayEnds) {
  struct StepCounter : eng::Cloneable<StepCounter, eng::Behaviour> {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
  };
  PlayerRig rig(0.02f);
  StepCounter& counter = rig.game.scene().Create("Counter").Add<StepCounter>();
  eng::Material up;
  rig.ctl.ropeUpMaterial = &up;
  std::deque<double> due;
  float expected = 0;
  const float frames[] = {1.0f / 60, 1.0f / 30, 0.013f, 0.05f, 1.0f / 60, 0.1f, 0.021f};
  for (int i = 0; i < 240; ++i) {
    SCOPED_TRACE(i);
    const bool held = (i / 40) % 2 == 0;
    rig.Hold(held);
    const float dt = frames[i % 7];
    const int stepsBefore = counter.steps;
    rig.game.Frame(dt);
    // Steps of this frame, each asking for a scroll 0.4 s after this frame's time.
    if (held && !rig.ctl.IsDead())
      for (int k = stepsBefore; k < counter.steps; ++k) due.push_back(rig.game.Time() + 0.4);
    while (!due.empty() && rig.game.Time() + 1e-6 >= due.front()) {
      due.pop_front();
      expected = expected - 0.01f * dt * 60;
    }
    ASSERT_EQ(up.mainTextureOffset.x, expected);
  }
  EXPECT_LT(expected, -1);
}

TEST(PlayerController, LandingCheckPlaysFinishJumpOverLayerEightAhead) {
  struct Case {
    const char* what;
    int layer;
    float ahead;
    bool dead;
    bool plays;
  };
  const Case cases[] = {
      {"layer 8 in reach", 8, 4, false, true},
      {"other layer", 0, 4, false, false},
      {"out of reach", 8, 12, false, false},
      {"dead runner", 8, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRig rig;
    // A fixed base point, so the ray does not follow the runner's push-off.
    eng::Object& base = rig.game.scene().Create("base");
    base.transform().SetPosition({0, 0, 0});
    rig.ctl.feet = &base;
    rig.runner.transform().SetPosition({-2, 0, 0});
    rig.facing.transform().SetPosition({1000, 0, 0});
    eng::Object& ledge = rig.game.scene().Create("ledge");
    ledge.layer = c.layer;
    ledge.transform().SetPosition({c.ahead, 1.7f, 0});
    ledge.Add<eng::BoxCollider>();
    RunFor(rig.game, 0.45);
    EXPECT_EQ(rig.anim.PlayCount("FinishJump"), 0);  // the check starts 0.5 s after the push-off
    if (c.dead) rig.ctl.SetDead(true);
    RunFor(rig.game, 0.2);
    EXPECT_EQ(rig.anim.PlayCount("FinishJump") > 0, c.plays);
  }
}

TEST(PlayerController, RunsWithMissingSetupPieces) {
  eng::Game game(runners_test::ExactStepConfig(), {});
  eng::Object& runner = game.scene().Create("Player");
  eng::Object& noSensor = game.scene().Create("GlobalColl", &runner);
  auto& ctl = runner.Add<dropline::PlayerController>();
  ctl.wallSensorObject = &noSensor;  // set, but without its sensor
  game.input().pointerHeld = true;
  RunFor(game, 1.0);
  ctl.OnContactEnter(Tagged(game.scene(), "Obs"));
  Seam(dropline::Race(game)).lost = true;
  RunFor(game, 2.5);
  EXPECT_TRUE(ctl.IsDead());
  EXPECT_TRUE(dropline::Race(game).CameraHeld());
}

}  // namespace
