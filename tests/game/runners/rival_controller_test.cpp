#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/runners/look_ahead_sensor.h"
#include "game/runners/rival_controller.h"
#include "game/runners/wall_sensor.h"
#include "runner_scene.h"

namespace {

using runners_test::ExpectVec;
using runners_test::kDt;
using runners_test::RunFor;
using runners_test::Tagged;

// World velocities for a rival facing world +x: own (sideways, up, forward) is world
// (forward, up, -sideways).
constexpr eng::Vec3 kFullJumpWorld{-15.5f, -10.5f, 0};
constexpr eng::Vec3 kLightJumpWorld{-15.5f, -2.7f, 0};
constexpr eng::Vec3 kDeathFallWorld{-8.5f, -20, 0};

// A rival as its template builds it, resting in the air with gravity off: nothing but the
// controller moves it.
struct RivalRig {
  eng::Game game{runners_test::ExactStepConfig(), {}};
  eng::Object& facing = game.scene().Create("Npc1Left");
  eng::Object& rival = game.scene().Create("Rival");
  eng::Object& sensorObj = game.scene().Create("GlobalColl", &rival);
  eng::Object& lookAheadObj = game.scene().Create("LookAhead", &rival);
  eng::Object& effect = game.scene().Create("HitEffect");
  eng::Rigidbody& body = rival.Add<eng::Rigidbody>();
  eng::CapsuleCollider& capsule = rival.Add<eng::CapsuleCollider>();
  dropline::WallSensor& sensor = sensorObj.Add<dropline::WallSensor>();
  dropline::LookAheadSensor& lookAhead = lookAheadObj.Add<dropline::LookAheadSensor>();
  eng::AnimationController& anim = rival.Add<eng::AnimationController>();
  dropline::RivalController& ctl = rival.Add<dropline::RivalController>();

  RivalRig() {
    facing.transform().SetPosition({10, 0, 0});
    rival.transform().SetRotation(eng::Quat::Euler(0, 90, 0));
    body.SetUseGravity(false);
    effect.SetActive(false);
    ctl.facingPoint = &facing;
    ctl.wallSensorObject = &sensorObj;
    ctl.lookAhead = &lookAhead;
    ctl.animator = &anim;
    ctl.hitEffect = &effect;
  }
  eng::Vec3 V() const { return body.Velocity(); }
  void Frame(int n = 1) { runners_test::Frames(game, n); }
  // The first wall contact is an immediate push-off; this spends it and stops the rival.
  void PastFirstPushOff() {
    sensor.onWall = true;
    Frame();
    body.SetVelocity({0, 0, 0});
  }
  void UntilUnstuck() {
    for (int i = 0; i < 400 && ctl.Unsticks() == 0; ++i) Frame();
    ASSERT_EQ(ctl.Unsticks(), 1);
  }
};

TEST(RivalController, FirstWallContactPushesOffAtOnceThenEverySevenTenthsOnTheWall) {
  RivalRig rig;
  rig.sensor.onWall = true;
  rig.Frame();
  ExpectVec(rig.V(), kFullJumpWorld);
  EXPECT_FALSE(rig.sensor.onWall);
  EXPECT_EQ(rig.anim.State(), "Jump");

  // The next wall: the rival slides (nothing holds its vertical speed) until re-armed.
  const eng::Vec3 sliding{0, -1, 0};
  rig.body.SetVelocity(sliding);
  rig.sensor.onWall = true;
  int wallFrames = 0;
  while (!rig.ctl.PushOffArmed() && wallFrames < 40) {
    rig.Frame();
    ++wallFrames;
    ExpectVec(rig.V(), sliding);
  }
  EXPECT_EQ(wallFrames, 23);  // 22/32 s < 0.7 s <= 23/32 s
  EXPECT_TRUE(rig.sensor.onWall);
  rig.Frame();
  ExpectVec(rig.V(), kFullJumpWorld);
  EXPECT_FALSE(rig.sensor.onWall);
}

// The wall time is summed from frame times in single precision, so the dwell in frames
// depends on the frame rate: at the 50 and 60 frames a second the game runs at as well as at 32.
TEST(RivalController, WallDwellLastsItsFramesAtEachFrameRate) {
  struct Case {
    float dt;
    int wallFrames;
  };
  const Case cases[] = {{kDt, 23}, {0.02f, 36}, {1.0f / 60, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.dt));
    RivalRig rig;
    rig.PastFirstPushOff();
    rig.sensor.onWall = true;
    int wallFrames = 0;
    while (!rig.ctl.PushOffArmed() && wallFrames < 80) {
      rig.game.Frame(c.dt);
      ++wallFrames;
    }
    EXPECT_EQ(wallFrames, c.wallFrames);
    rig.game.Frame(c.dt);
    ExpectVec(rig.V(), kFullJumpWorld);
  }
}

TEST(RivalController, SumsWallTimeAcrossWalls) {
  RivalRig rig;
  rig.PastFirstPushOff();
  rig.sensor.onWall = true;
  rig.Frame(12);                                            // 0.375 s on this wall
  rig.ctl.OnContactEnter(Tagged(rig.game.scene(), "Obs"));  // leaves the wall without a push-off
  ASSERT_FALSE(rig.sensor.onWall);
  // Put back by the level director.
  rig.ctl.SetHitPending(false);
  rig.ctl.SetDead(false);
  rig.body.SetVelocity({0, 0, 0});

  rig.sensor.onWall = true;
  rig.Frame(11);  // 0.375 + 11/32 s = 0.71875 s: re-armed on this frame
  EXPECT_TRUE(rig.ctl.PushOffArmed());
  ExpectVec(rig.V(), {0, 0, 0});
  rig.Frame();
  ExpectVec(rig.V(), kFullJumpWorld);
}

TEST(RivalController, JumpTypeFollowsTheLookAhead) {
  struct Case {
    const char* what;
    std::vector<std::string> enter;
    std::vector<std::string> leave;
    eng::Vec3 expected;
  };
  const Case cases[] = {
      {"empty", {}, {}, kFullJumpWorld},
      {"obstacle", {"Obs"}, {}, kLightJumpWorld},
      {"corner", {"Corner"}, {}, kLightJumpWorld},
      {"obstacle gone again", {"Obs"}, {"Obs"}, kFullJumpWorld},
      {"untracked tag", {"LeftWall"}, {}, kFullJumpWorld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RivalRig rig;
    rig.Frame();  // sensors start before anything enters
    std::vector<eng::Collider*> inside;
    for (const std::string& tag : c.enter) {
      inside.push_back(&Tagged(rig.game.scene(), tag));
      rig.lookAhead.OnTriggerEnter(*inside.back());
    }
    for (size_t i = 0; i < c.leave.size(); ++i) rig.lookAhead.OnTriggerLeave(*inside[i]);
    rig.sensor.onWall = true;
    rig.Frame();
    ExpectVec(rig.V(), c.expected);
  }
}

TEST(RivalController, StuckRivalIsThrownAfterFourAndAHalfSecondsWithItsColliderOffBriefly) {
  RivalRig rig;
  rig.sensor.touchedObstacle = true;
  rig.Frame(144);  // exactly 4.5 s at rest: not yet over the limit
  EXPECT_EQ(rig.ctl.Unsticks(), 0);
  ExpectVec(rig.V(), {0, 0, 0});
  EXPECT_TRUE(rig.capsule.Enabled());

  rig.Frame();
  EXPECT_EQ(rig.ctl.Unsticks(), 1);
  ExpectVec(rig.V(), kFullJumpWorld);
  EXPECT_FALSE(rig.capsule.Enabled());
  EXPECT_TRUE(rig.ctl.InGrace());
  EXPECT_FALSE(rig.sensor.touchedObstacle);

  RunFor(rig.game, 0.15);
  EXPECT_FALSE(rig.capsule.Enabled());
  EXPECT_GT(rig.ctl.StuckTime(), 4.5f);
  RunFor(rig.game, 0.1);
  EXPECT_TRUE(rig.capsule.Enabled());
  RunFor(rig.game, 0.1);
  EXPECT_EQ(rig.ctl.StuckTime(), 0);  // zeroed 0.3 s after the throw
  EXPECT_EQ(rig.ctl.Unsticks(), 1);   // moving away fast enough: no second throw
}

TEST(RivalController, GracePeriodForcesFullJumpsAndIgnoresObstaclesFor5Point2Seconds) {
  RivalRig rig;
  rig.UntilUnstuck();
  RunFor(rig.game, 5.0);
  ASSERT_TRUE(rig.ctl.InGrace());

  rig.lookAhead.OnTriggerEnter(Tagged(rig.game.scene(), "Obs"));
  rig.sensor.onWall = true;
  rig.Frame();
  ExpectVec(rig.V(), kFullJumpWorld);  // light by the look-ahead, full by the grace

  rig.ctl.OnContactEnter(Tagged(rig.game.scene(), "Obs"));
  EXPECT_FALSE(rig.ctl.HitPending());
  EXPECT_FALSE(rig.ctl.IsDead());
  ExpectVec(rig.V(), kFullJumpWorld);

  RunFor(rig.game, 0.25);  // past 5.2 s after the throw
  EXPECT_FALSE(rig.ctl.InGrace());
  rig.ctl.OnContactEnter(Tagged(rig.game.scene(), "Obs"));
  EXPECT_TRUE(rig.ctl.HitPending());
}

TEST(RivalController, EarlierObstacleHitEndsTheUnsticksGraceEarly) {
  RivalRig rig;
  rig.Frame(64);  // 2 s of stuck time
  const double hit = rig.game.Time();
  rig.ctl.OnContactEnter(Tagged(rig.game.scene(), "Obs"));
  // Put back at rest at once, so the stuck time keeps growing.
  rig.ctl.SetHitPending(false);
  rig.ctl.SetDead(false);
  rig.body.SetVelocity({0, 0, 0});
  rig.UntilUnstuck();
  ASSERT_TRUE(rig.ctl.InGrace());
  RunFor(rig.game, hit + 5.1 - rig.game.Time());
  EXPECT_TRUE(rig.ctl.InGrace());
  RunFor(rig.game, 0.2);  // 5.3 s after the hit, under 3 s after the throw
  EXPECT_FALSE(rig.ctl.InGrace());
}

TEST(RivalController, ObstacleContactKillsTheRivalWithoutTouchingTheCamera) {
  RivalRig rig;
  rig.Frame();
  rig.body.SetUseGravity(true);
  rig.sensor.onWall = true;
  rig.ctl.OnContactEnter(Tagged(rig.game.scene(), "Obs"));
  EXPECT_TRUE(rig.ctl.HitPending());
  EXPECT_TRUE(rig.ctl.IsDead());
  EXPECT_FALSE(rig.sensor.onWall);
  EXPECT_FALSE(rig.body.UseGravity());
  ExpectVec(rig.V(), kDeathFallWorld);
  EXPECT_EQ(rig.anim.State(), "Death");
  EXPECT_TRUE(rig.effect.ActiveSelf());
  EXPECT_FALSE(dropline::Race(rig.game).CameraHeld());
  EXPECT_FALSE(rig.ctl.InGrace());

  // Dead: a wall contact gives no push-off, and the short wall frame disarms the jump.
  rig.sensor.onWall = true;
  rig.Frame();
  ExpectVec(rig.V(), kDeathFallWorld);
  EXPECT_FALSE(rig.ctl.PushOffArmed());
  RunFor(rig.game, 0.8);
  EXPECT_TRUE(rig.effect.ActiveSelf());
  RunFor(rig.game, 0.2);
  EXPECT_FALSE(rig.effect.ActiveSelf());  // shown for 1 s

  for (const char* tag : {"obs", "LeftWall", "Corner", "Enemy"}) {
    RivalRig other;
    other.Frame();
    other.ctl.OnContactEnter(Tagged(other.game.scene(), tag));
    EXPECT_FALSE(other.ctl.HitPending()) << tag;
    ExpectVec(other.V(), {0, 0, 0}, tag);
  }
}

TEST(RivalController, EscapeChanceTurnsAFatalContactIntoAPlainThrow) {
  RivalRig rig;
  rig.ctl.escapeChance = 1;
  rig.Frame();
  rig.body.SetUseGravity(true);
  rig.ctl.OnContactEnter(Tagged(rig.game.scene(), "Obs"));
  ExpectVec(rig.V(), {-15.5f, -12, 0});
  EXPECT_FALSE(rig.ctl.HitPending());
  EXPECT_FALSE(rig.ctl.IsDead());
  EXPECT_TRUE(rig.body.UseGravity());
  EXPECT_FALSE(rig.effect.ActiveSelf());
  EXPECT_EQ(rig.anim.PlayCount("Death"), 0);
}

TEST(RivalController, IgnoresTheTouchAndTheLostRace) {
  RivalRig rig;
  rig.game.input().pointerHeld = true;
  Seam(dropline::Race(rig.game)).lost = true;
  rig.Frame(10);
  ExpectVec(rig.V(), {0, 0, 0});
  EXPECT_FALSE(rig.ctl.IsDead());
  EXPECT_EQ(rig.anim.PlayCount("Death"), 0);
}

TEST(RivalController, DisabledRivalRunsNoStuckCheck) {
  RivalRig rig;
  rig.Frame();
  const float before = rig.ctl.StuckTime();
  rig.ctl.SetEnabled(false);
  rig.Frame(200);  // longer than the stuck limit
  EXPECT_EQ(rig.ctl.StuckTime(), before);
  EXPECT_EQ(rig.ctl.Unsticks(), 0);
  rig.ctl.SetEnabled(true);
  rig.Frame();
  EXPECT_EQ(rig.ctl.StuckTime(), before + kDt);
}

TEST(RivalController, FirstFrameStopsCollisionsBetweenLayers0And12) {
  RivalRig rig;
  ASSERT_TRUE(rig.game.scene().Physics().LayersCollide(0, 12));
  rig.Frame();
  EXPECT_FALSE(rig.game.scene().Physics().LayersCollide(0, 12));
  EXPECT_FALSE(rig.game.scene().Physics().LayersCollide(12, 0));
  EXPECT_TRUE(rig.game.scene().Physics().LayersCollide(0, 8));
}

TEST(RivalController, RunsWithMissingSetupPieces) {
  eng::Game game(runners_test::ExactStepConfig(), {});
  eng::Object& rival = game.scene().Create("Rival");
  eng::Object& noSensor = game.scene().Create("GlobalColl", &rival);
  auto& ctl = rival.Add<dropline::RivalController>();
  ctl.wallSensorObject = &noSensor;  // set, but without its sensor
  RunFor(game, 6.0);
  ctl.OnContactEnter(Tagged(game.scene(), "Obs"));
  RunFor(game, 1.5);
  EXPECT_TRUE(ctl.IsDead());
}

}  // namespace
