/*
 * Calls the contact callbacks of the wall, side and look-ahead sensors by hand and checks the
 * public flags and counts they leave behind. The colliders passed in come from Tagged or from a
 * second runner placed far away, so each meeting happens exactly when a test makes the call.
 * Frames are run between calls where a sensor has to refresh something first, such as the side
 * sensor's copy of its main sensor's wall flags. Tag tables drive most tests, and near misses in
 * spelling or case are listed beside the real tags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "game/runners/look_ahead_sensor.h"
#include "game/runners/side_sensor.h"
#include "game/runners/wall_sensor.h"
#include "runner_scene.h"

namespace {

using dropline::LookAheadSensor;
using dropline::SideSensor;
using dropline::WallSensor;
using runners_test::Tagged;

// A snapshot of the eight booleans of a WallSensor. Comparing it whole makes a tag that sets one
// flag too many fail just like a tag that misses its own.
struct Flags {
  bool freeJump = false, left = false, right = false, corner = false, wallDouble = false, falling = false,
       upCorner = false, obs = false;
  friend bool operator==(const Flags&, const Flags&) = default;
};

// Fills Flags by position, so this order must follow the member order there. All members are bool,
// and a swap would still compile.
Flags Read(const WallSensor& s) {
  return {s.onGround, s.onWall, s.onRightWall, s.onCorner, s.onDoubleWall, s.falling, s.upCorner, s.touchedObstacle};
}

// Lists the set flags for failure messages: a sensor with onRightWall and onDoubleWall set gives
// "OnRightWall OnWallDouble ", and one with nothing set gives "none".
std::string Show(const Flags& f) {
  std::string out;
  const std::pair<bool, const char*> parts[] = {
      {f.freeJump, "FreeJump "},       {f.left, "OnLeftWall "}, {f.right, "OnRightWall "}, {f.corner, "OnCorner "},
      {f.wallDouble, "OnWallDouble "}, {f.falling, "Falling "}, {f.upCorner, "UpCorner "}, {f.obs, "OBS "}};
  for (auto& [on, name] : parts)
    if (on) out += name;
  return out.empty() ? "none" : out;
}

struct TagCase {
  std::string tag;
  Flags expected;
};

// Flags not named in a row stay false, so {} marks a tag that must change nothing. The two
// double-wall tags set a pair: the flag of their side and the double flag.
const TagCase kTagCases[] = {
    {"Terrain", {.freeJump = true}},
    {"LeftWall", {.left = true}},
    {"RightWall", {.right = true}},
    {"Corner", {.corner = true}},
    {"RightWallDouble", {.right = true, .wallDouble = true}},
    {"LeftWallDouble", {.left = true, .wallDouble = true}},
    {"DetectFall", {.falling = true}},
    {"UpCorner", {.upCorner = true}},
    {"Obs", {.obs = true}},
    // Exact, case-sensitive matches only.
    {"leftwall", {}},
    {"LEFTWALL", {}},
    {"obs", {}},
    {"OBS", {}},
    {"corner", {}},
    {"Enemy", {}},
    {"", {}},
};

TEST(WallSensor, EnterLatchesTheFlagsOfItsTagAndLeavingKeepsAllButTheCorner) {
  eng::Game game(runners_test::ExactStepConfig(), {});
  for (const TagCase& c : kTagCases) {
    // Each row gets a new sensor because the flags latch; a shared one would still carry what
    // earlier tags had set.
    auto& sensor = game.scene().Create("sensor").Add<WallSensor>();
    eng::Collider& other = Tagged(game.scene(), c.tag);
    sensor.OnTriggerEnter(other);
    EXPECT_EQ(Read(sensor), c.expected) << "'" << c.tag << "' set " << Show(Read(sensor));
    sensor.OnTriggerLeave(other);
    // Leaving may clear the corner and nothing else. A "LeftWall" row therefore expects left to be
    // true both before and after, while the "Corner" row ends with no flag set.
    Flags afterLeave = c.expected;
    afterLeave.corner = false;
    EXPECT_EQ(Read(sensor), afterLeave) << "'" << c.tag << "' left " << Show(Read(sensor));
  }
}

TEST(WallSensor, FirstOfTwoCornersLeavingClearsTheCornerFlag) {
  eng::Game game(runners_test::ExactStepConfig(), {});
  auto& sensor = game.scene().Create("sensor").Add<WallSensor>();
  eng::Collider& a = Tagged(game.scene(), "Corner");
  eng::Collider& b = Tagged(game.scene(), "Corner");
  sensor.OnTriggerEnter(a);
  sensor.OnTriggerEnter(b);
  sensor.OnTriggerLeave(a);
  EXPECT_FALSE(sensor.onCorner);  // b is still inside, but the sensor keeps no count
  // A new enter sets the flag again, even though a has already been in and out once.
  sensor.OnTriggerEnter(a);
  EXPECT_TRUE(sensor.onCorner);
}

// A runner: its main sensor and a side sensor that mirrors it.
struct SideRunner {
  // The scene owns all three objects, so these pointers are good only as long as the game that
  // made them.
  WallSensor* main;
  SideSensor* side;
  eng::Collider* sideVolume;
};

// Builds a root with two children, one for each sensor, and wires the side sensor to the main one.
// Tests pass x values 1000 units apart, so that two runners meet only through a callback made by
// hand.
SideRunner MakeSideRunner(eng::Scene& scene, float x) {
  eng::Object& root = scene.Create("runner");
  root.transform().SetPosition({x, 1000, 1000});
  eng::Object& mainObj = scene.Create("GlobalColl", &root);
  eng::Object& sideObj = scene.Create("EnemyColl", &root);
  sideObj.tag = "Enemy";
  SideRunner r{&mainObj.Add<WallSensor>(), &sideObj.Add<SideSensor>(), &sideObj.Add<eng::BoxCollider>()};
  r.sideVolume->isTrigger = true;
  // This link is where the side sensor finds the wall and ground flags it mirrors.
  r.side->wallSensorObject = &mainObj;
  return r;
}

// Each case runs three meetings with the same runner: on the surface, off it, and on it again. The
// first must not count, the second must, and the third must not take the result back.
TEST(SideSensor, CountsOnlyARunnerOffEveryWallAndTheGround) {
  struct Case {
    // flag is what the test sets on the other runner's main sensor; mirror is the matching member
    // expected to follow on its side sensor.
    const char* what;
    bool WallSensor::*flag;
    bool SideSensor::*mirror;
  };
  const Case cases[] = {{"left wall", &WallSensor::onWall, &SideSensor::onWall},
                        {"right wall", &WallSensor::onRightWall, &SideSensor::onRightWall},
                        {"ground", &WallSensor::onGround, &SideSensor::onGround}};
  for (const Case& c : cases) {
    eng::Game game(runners_test::ExactStepConfig(), {});
    SideRunner me = MakeSideRunner(game.scene(), 1000);
    SideRunner other = MakeSideRunner(game.scene(), 2000);
    other.main->*c.flag = true;
    // The frame carries the flag from the other's main sensor to its side sensor; without it the
    // meeting would be judged on the old state.
    game.Frame(runners_test::kDt);
    me.side->OnTriggerEnter(*other.sideVolume);
    EXPECT_FALSE(me.side->metRunner) << c.what;

    // The mirror is refreshed every frame; a meeting once the other is free counts, for good.
    other.main->*c.flag = false;
    game.Frame(runners_test::kDt);
    me.side->OnTriggerEnter(*other.sideVolume);
    EXPECT_TRUE(me.side->metRunner) << c.what;
    other.main->*c.flag = true;
    game.Frame(runners_test::kDt);
    me.side->OnTriggerEnter(*other.sideVolume);
    EXPECT_TRUE(me.side->metRunner) << c.what;
    // Proves that the flag had reached the other's side sensor, so the third meeting really was
    // with a runner on that surface and metRunner stayed true because it latches.
    EXPECT_TRUE(other.side->*c.mirror) << c.what;
  }
}

TEST(SideSensor, IgnoresOtherTagsAndEnemiesWithoutASideSensor) {
  eng::Game game(runners_test::ExactStepConfig(), {});
  SideRunner me = MakeSideRunner(game.scene(), 1000);
  SideRunner untagged = MakeSideRunner(game.scene(), 2000);
  // This runner is fully wired and off every wall, so its tag is the only thing that can rule it
  // out.
  untagged.sideVolume->GetObject().tag = "Player";
  game.Frame(runners_test::kDt);
  me.side->OnTriggerEnter(*untagged.sideVolume);
  // The right tag, but Tagged adds just a box collider, so there is no side sensor to find behind
  // it.
  me.side->OnTriggerEnter(Tagged(game.scene(), "Enemy"));
  me.side->OnTriggerEnter(Tagged(game.scene(), "enemy"));
  EXPECT_FALSE(me.side->metRunner);
}

TEST(SideSensor, KeepsTheWorldOrientationWhateverWayTheRunnerTurns) {
  eng::Game game(runners_test::ExactStepConfig(), {});
  SideRunner me = MakeSideRunner(game.scene(), 1000);
  eng::Object& runner = *me.side->GetObject().Parent();
  for (float yaw : {90.0f, -35.0f, 180.0f}) {
    // The volume is a child and would turn with the runner. The pitch of 10 degrees tilts the up
    // axis too, so undoing the yaw alone would not pass.
    runner.transform().SetRotation(eng::Quat::Euler(10, yaw, 0));
    game.Frame(runners_test::kDt);
    // Forward and up together fix the whole orientation, as the third axis follows from them.
    runners_test::ExpectVec(me.side->transform().Forward(), {0, 0, 1}, "forward");
    runners_test::ExpectVec(me.side->transform().Up(), {0, 1, 0}, "up");
  }
}

// The two look-ahead volumes share their list logic; they differ in whether corners count.
bool Clear(const LookAheadSensor& s) { return s.clear; }

// Checks that the sensor counts entries and does not just keep a flag. Two enters and one leave
// keep one entry, so the way is still blocked; the second leave empties the list and clears it.
void ExpectOverlappingObstaclesClearOnlyWhenAllLeft(bool countsCorners) {
  SCOPED_TRACE(countsCorners ? "counting corners" : "obstacles only");
  eng::Game game(runners_test::ExactStepConfig(), {});
  auto& sensor = game.scene().Create("look-ahead").Add<LookAheadSensor>();
  sensor.countsCorners = countsCorners;
  game.Frame(runners_test::kDt);
  ASSERT_TRUE(Clear(sensor));
  eng::Collider& a = Tagged(game.scene(), "Obs");
  eng::Collider& b = Tagged(game.scene(), "Obs");
  sensor.OnTriggerEnter(a);
  sensor.OnTriggerEnter(b);
  sensor.OnTriggerLeave(a);
  EXPECT_FALSE(Clear(sensor));
  sensor.OnTriggerLeave(b);
  EXPECT_TRUE(Clear(sensor));

  // One entry per enter event: an obstacle entering twice needs two leaves.
  sensor.OnTriggerEnter(a);
  sensor.OnTriggerEnter(a);
  sensor.OnTriggerLeave(a);
  EXPECT_FALSE(Clear(sensor));
  sensor.OnTriggerLeave(a);
  EXPECT_TRUE(Clear(sensor));
}

TEST(LookAheadSensor, OverlappingObstaclesClearOnlyWhenAllHaveLeft) {
  ExpectOverlappingObstaclesClearOnlyWhenAllLeft(true);
  ExpectOverlappingObstaclesClearOnlyWhenAllLeft(false);
}

// An obstacle switched off inside the volume must keep blocking, since its own leave event is what
// takes it off the list.
void ExpectHiddenObstacleStaysCounted(bool countsCorners) {
  SCOPED_TRACE(countsCorners ? "counting corners" : "obstacles only");
  eng::Game game(runners_test::ExactStepConfig(), {});
  auto& sensor = game.scene().Create("look-ahead").Add<LookAheadSensor>();
  sensor.countsCorners = countsCorners;
  game.Frame(runners_test::kDt);
  eng::Collider& inside = Tagged(game.scene(), "Obs");
  sensor.OnTriggerEnter(inside);
  inside.GetObject().SetActive(false);  // hiding sends no leave event
  game.Frame(runners_test::kDt);
  // Removal has to match the collider, not just the tag: this leave comes from another "Obs", and
  // the count must stay at 1.
  sensor.OnTriggerLeave(Tagged(game.scene(), "Obs"));  // one that never entered
  EXPECT_FALSE(Clear(sensor));
  EXPECT_EQ(sensor.Count(), 1u);
}

TEST(LookAheadSensor, ObstacleHiddenInsideTheVolumeStaysCounted) {
  ExpectHiddenObstacleStaysCounted(true);
  ExpectHiddenObstacleStaysCounted(false);
}

// Feeds the same collider to two sensors that differ only in countsCorners. The first keeps the
// default, which the "Corner" row shows to be on.
TEST(LookAheadSensor, CornersBlockOnlyAVolumeThatCountsThem) {
  struct Case {
    const char* tag;
    bool blocksLookAhead;
    bool blocksDouble;
  };
  const Case cases[] = {{"Obs", true, true},      {"Corner", true, false},    {"obs", false, false},
                        {"corner", false, false}, {"LeftWall", false, false}, {"UpCorner", false, false}};
  for (const Case& c : cases) {
    eng::Game game(runners_test::ExactStepConfig(), {});
    auto& lookAhead = game.scene().Create("look-ahead").Add<LookAheadSensor>();
    auto& forDouble = game.scene().Create("double").Add<LookAheadSensor>();
    forDouble.countsCorners = false;
    game.Frame(runners_test::kDt);
    eng::Collider& other = Tagged(game.scene(), c.tag);
    lookAhead.OnTriggerEnter(other);
    forDouble.OnTriggerEnter(other);
    EXPECT_EQ(!lookAhead.clear, c.blocksLookAhead) << c.tag;
    EXPECT_EQ(!forDouble.clear, c.blocksDouble) << c.tag;
    // Leave is sent for tags that were never listed too, and must do no harm there.
    lookAhead.OnTriggerLeave(other);
    forDouble.OnTriggerLeave(other);
    EXPECT_TRUE(lookAhead.clear) << c.tag;
    EXPECT_TRUE(forDouble.clear) << c.tag;
  }
}

// The tag lists the sensors' volumes carry must hold every tag their callbacks act on: an
// overlap with a tag left off is never reported.
TEST(Sensors, EveryTagThatChangesASensorIsOneItHears) {
  // Holds the tags the sensors act on together with some that none of them does, so both answers
  // of the comparison below are exercised.
  const std::vector<std::string> tags = {"Terrain",        "LeftWall",   "RightWall", "Corner", "RightWallDouble",
                                         "LeftWallDouble", "DetectFall", "UpCorner",  "Obs",    "Enemy",
                                         "Player",         "finish",     "",          "obs"};
  auto hears = [](const std::vector<std::string>& list, const std::string& tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
  };
  eng::Game game(runners_test::ExactStepConfig(), {});
  for (const std::string& tag : tags) {
    SCOPED_TRACE("'" + tag + "'");
    auto& wall = game.scene().Create("wall").Add<WallSensor>();
    wall.OnTriggerEnter(Tagged(game.scene(), tag));
    // The equality works both ways: it fails for a tag that acts but is not listed, and also for a
    // listed tag that changes nothing.
    EXPECT_EQ(!(Read(wall) == Flags{}), hears(WallSensor::TagsHeard(), tag));

    for (bool corners : {true, false}) {
      auto& look = game.scene().Create("look-ahead").Add<LookAheadSensor>();
      look.countsCorners = corners;
      look.OnTriggerEnter(Tagged(game.scene(), tag));
      EXPECT_EQ(!look.clear, hears(LookAheadSensor::TagsHeard(corners), tag));
    }

    SideRunner me = MakeSideRunner(game.scene(), 1000);
    SideRunner other = MakeSideRunner(game.scene(), 2000);
    // The volume of a wired runner is retagged here instead of using Tagged, because a side sensor
    // reacts only to a collider that has a side sensor behind it. The other runner is off every
    // wall, which leaves the tag to decide.
    other.sideVolume->GetObject().tag = tag;
    game.Frame(runners_test::kDt);
    me.side->OnTriggerEnter(*other.sideVolume);
    EXPECT_EQ(me.side->metRunner, hears(SideSensor::TagsHeard(), tag));
  }
}

}  // namespace

// A late look-ahead reports both changes lateness seconds after they happen, in order, so a
// quick pass of an obstacle still reaches the rival, late.
TEST(LookAheadSensor, LateVolumeReportsEachChangeLatenessSecondsLater) {
  // Frames last 0.03125 s. The obstacle leaves after 5 of them, at 0.15625 s, before its entry has
  // been reported at all. The entry is due at 0.3 s and the leaving at 0.45625 s, so the sensor
  // must keep both changes waiting at once.
  eng::Game game(runners_test::ExactStepConfig(), {});
  auto& sensor = game.scene().Create("look-ahead").Add<LookAheadSensor>();
  sensor.lateness = 0.3;
  game.Frame(runners_test::kDt);
  eng::Collider& obstacle = Tagged(game.scene(), "Obs");
  const double entered = game.Time();
  sensor.OnTriggerEnter(obstacle);
  EXPECT_TRUE(Clear(sensor)) << "not noticed yet";
  runners_test::RunFor(game, 0.15);
  sensor.OnTriggerLeave(obstacle);
  EXPECT_TRUE(Clear(sensor));
  // Checks every frame from 0.15625 s to 0.28125 s and stops at 0.3125 s, the first frame time
  // past the limit.
  while (game.Time() < entered + 0.3 - 1e-6) {
    EXPECT_TRUE(Clear(sensor)) << game.Time() - entered;
    game.Frame(runners_test::kDt);
  }
  // One more frame, to 0.34375 s, gives the sensor time to act on the entry while the leaving is
  // still not due.
  game.Frame(runners_test::kDt);
  EXPECT_FALSE(Clear(sensor)) << "the obstacle is noticed 0.3 s after it entered";
  // Seven frames more lead to 0.5625 s, well past the 0.45625 s at which the leaving is due.
  runners_test::RunFor(game, 0.2);
  EXPECT_TRUE(Clear(sensor)) << "and its leaving 0.3 s after it left";
}
