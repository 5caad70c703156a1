// The runner's sensors, the rope and the player's obstacle contact driven by the physics world
// at the game's own step: moving volumes meet tagged course pieces, and only the engine's
// trigger and contact events reach the behaviours.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "game/race_state.h"
#include "game/runners/look_ahead_sensor.h"
#include "game/runners/player_controller.h"
#include "game/runners/rope_pull.h"
#include "game/runners/side_sensor.h"
#include "game/runners/wall_sensor.h"

namespace {

using dropline::LookAheadSensor;
using dropline::SideSensor;
using dropline::WallSensor;

constexpr float kStep = 0.02f;  // the game's physics step; one a frame here

struct World {
  eng::Game game{eng::GameConfig{}, {}};
  eng::Scene& scene() { return game.scene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game.Frame(kStep);
  }
  // A static course piece: a solid box with a tag.
  eng::Object& Piece(const std::string& tag, eng::Vec3 at, eng::Vec3 size = {1, 1, 1}) {
    eng::Object& o = scene().Create("piece " + tag);
    o.tag = tag;
    o.transform().SetPosition(at);
    o.Add<eng::BoxCollider>().size = size;
    return o;
  }
  // A body moving at `velocity` without gravity, whose own small solid stays clear of the
  // pieces; its sensor volume is a child reaching 2 units out along +z, the pieces' row.
  eng::Object& Mover(const std::string& name, eng::Vec3 at, eng::Vec3 velocity, eng::Object** sensor) {
    eng::Object& o = scene().Create(name);
    o.transform().SetPosition(at);
    o.Add<eng::SphereCollider>().radius = 0.3f;
    auto& body = o.Add<eng::Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity(velocity);
    *sensor = &scene().Create(name + " sensor", &o);
    (*sensor)->transform().SetLocalPosition({0, 0, 2});
    auto& volume = (*sensor)->Add<eng::SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 0.5f;
    return o;
  }
};

// From x = -6 at 4 units a second, the sensor overlaps a piece at x = 0 from 1.25 s to 1.75 s.
constexpr eng::Vec3 kStart{-6, 0, 0};
constexpr eng::Vec3 kAlong{4, 0, 0};
constexpr int kInside = 75, kPast = 50;  // frames to the middle of the overlap, then beyond it

TEST(SensorsInPhysics, WallSensorLatchesWhatItsVolumePassesAndDropsOnlyTheCornerOnLeaving) {
  struct Case {
    const char* tag;
    bool WallSensor::*flag;  // null: no flag for this tag
    bool staysAfter;
  };
  const Case cases[] = {
      {"LeftWall", &WallSensor::onWall, true},  {"LeftWallDouble", &WallSensor::onDoubleWall, true},
      {"Terrain", &WallSensor::onGround, true}, {"Obs", &WallSensor::touchedObstacle, true},
      {"Corner", &WallSensor::onCorner, false}, {"leftwall", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    World w;
    w.Piece(c.tag, {0, 0, 2});
    eng::Object* sensorObj = nullptr;
    w.Mover("runner", kStart, kAlong, &sensorObj);
    auto& sensor = sensorObj->Add<WallSensor>();
    auto anyFlag = [&] {
      return sensor.onGround || sensor.onWall || sensor.onRightWall || sensor.onCorner || sensor.onDoubleWall ||
             sensor.falling || sensor.upCorner || sensor.touchedObstacle;
    };
    w.Frames(kInside);
    if (c.flag) {
      EXPECT_TRUE(sensor.*c.flag) << "inside";
    } else {
      EXPECT_FALSE(anyFlag());
    }
    w.Frames(kPast);
    if (c.flag) {
      EXPECT_EQ(sensor.*c.flag, c.staysAfter) << "past";
    }
    if (!c.staysAfter) {
      EXPECT_FALSE(anyFlag()) << "past";
    }
  }
}

TEST(SensorsInPhysics, LookAheadIsBlockedWhileWhatItCountsIsInside) {
  struct Case {
    const char* tag;
    bool countsCorners;
    bool blocks;
  };
  const Case cases[] = {
      {"Obs", true, true}, {"Corner", true, true}, {"Corner", false, false}, {"LeftWall", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.countsCorners ? "" : ", corners not counted"));
    World w;
    w.Piece(c.tag, {0, 0, 2});
    eng::Object* sensorObj = nullptr;
    w.Mover("rival", kStart, kAlong, &sensorObj);
    auto& look = sensorObj->Add<LookAheadSensor>();
    look.countsCorners = c.countsCorners;
    w.Frames(1);
    EXPECT_TRUE(look.clear);
    w.Frames(kInside - 1);
    EXPECT_EQ(look.clear, !c.blocks) << "inside";
    w.Frames(kPast);
    EXPECT_TRUE(look.clear) << "past";
    EXPECT_EQ(look.Count(), 0u);
  }
}

TEST(SensorsInPhysics, SideSensorsOfTwoRunnersMeetingCountOnlyOneOffTheWall) {
  for (bool otherOnWall : {false, true}) {
    SCOPED_TRACE(otherOnWall ? "the other on a wall" : "the other off every wall");
    World w;
    eng::Object *mineSide = nullptr, *theirsSide = nullptr;
    eng::Object& mine = w.Mover("mine", {-6, 0, 0}, {4, 0, 0}, &mineSide);
    // A little higher, so that their side volumes overlap while their bodies pass clear.
    eng::Object& theirs = w.Mover("theirs", {6, 0.7f, 0}, {-4, 0, 0}, &theirsSide);
    WallSensor* theirMain = nullptr;
    auto side = [&](eng::Object& runner, eng::Object& volume, WallSensor** main) -> SideSensor& {
      volume.tag = "Enemy";
      *main = &w.scene().Create(runner.Name() + " main", &runner).Add<WallSensor>();
      auto& s = volume.Add<SideSensor>();
      s.wallSensorObject = &(*main)->GetObject();
      return s;
    };
    WallSensor* myMain = nullptr;
    SideSensor& mySensor = side(mine, *mineSide, &myMain);
    SideSensor& theirSensor = side(theirs, *theirsSide, &theirMain);
    w.Frames(1);
    theirMain->onWall = otherOnWall;
    w.Frames(150);  // they pass each other
    EXPECT_EQ(mySensor.metRunner, !otherOnWall);
    EXPECT_TRUE(theirSensor.metRunner) << "mine is off every wall";
  }
}

TEST(SensorsInPhysics, RopeIsKnockedSidewaysByTheWallsAndObstaclesItsVolumeMeets) {
  struct Case {
    const char* tag;
    float pushX;
  };
  const Case cases[] = {{"LeftWall", -200}, {"Obs", -200}, {"RightWall", 0}, {"Corner", 0}, {"Obs ", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.tag + "'");
    World w;
    // Thick enough that the rope, falling a unit a step, cannot step over it.
    w.Piece(c.tag, {0, 0, 0}, {4, 4, 4});
    eng::Object& rope = w.scene().Create("rope");
    rope.transform().SetPosition({0, 10, 0});
    auto& volume = rope.Add<eng::SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 0.5f;
    auto& body = rope.Add<eng::Rigidbody>();
    body.SetVelocity({0, 0, 3});
    rope.Add<dropline::RopePull>();
    w.Frames(30);  // down at 50 a second, through the piece and well below
    EXPECT_LT(rope.transform().Position().y, -5);
    EXPECT_NEAR(body.Velocity().x, c.pushX, 1e-3f);
    EXPECT_NEAR(body.Velocity().z, 3, 1e-3f);
    EXPECT_EQ(body.Velocity().y, -50.0f);
  }
}

// Contacts reach the controller only while it is on: during the countdown and after the finish
// it is switched off, and an obstacle that strikes the runner then does nothing.
TEST(SensorsInPhysics, ObstacleStrikesOnlyAPlayerWhoseControllerIsOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "controller on" : "controller off");
    World w;
    eng::Object& runner = w.scene().Create("Player");
    runner.Add<eng::CapsuleCollider>();
    auto& body = runner.Add<eng::Rigidbody>();
    body.SetUseGravity(false);
    auto& ctl = runner.Add<dropline::PlayerController>();
    // Past its opening push-off, then back at rest where the obstacle will come.
    for (int i = 0; i < 40 && ctl.PushOffArmed(); ++i) w.Frames(1);
    ASSERT_FALSE(ctl.PushOffArmed());
    runner.transform().SetPosition({0, 0, 0});
    body.SetVelocity({});
    ctl.SetEnabled(on);

    eng::Object& obstacle = w.scene().Create("obstacle");
    obstacle.tag = "Obs";
    obstacle.transform().SetPosition({0, 6, 0});
    obstacle.Add<eng::BoxCollider>();
    auto& falling = obstacle.Add<eng::Rigidbody>();
    falling.SetUseGravity(false);
    falling.SetVelocity({0, -6, 0});
    w.Frames(60);
    EXPECT_LT(obstacle.transform().Position().y, 3) << "it reached the runner";
    EXPECT_EQ(ctl.IsDead(), on);
    EXPECT_EQ(ctl.HitPending(), on);
    EXPECT_EQ(dropline::Race(w.game).CameraHeld(), on);
  }
}

}  // namespace
