/*
 * Covers the two rope behaviours: the pull, which holds a constant downward speed while trigger
 * contacts add sideways pushes, and the guide line, which redraws its two end points each frame
 * from the spawn point and its own object. Trigger callbacks are called directly instead of
 * waiting for the physics to find an overlap, so each test decides when a contact happens relative
 * to the frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/runners/rope_guide_line.h"
#include "game/runners/rope_pull.h"
#include "runner_scene.h"

namespace {

using runners_test::ExpectVec;
using runners_test::kDt;
using runners_test::Tagged;

struct RopeRig {
  eng::Game game{runners_test::ExactStepConfig(), {}};
  eng::Object& ropeObj = game.scene().Create("rope");
  eng::Rigidbody& body = ropeObj.Add<eng::Rigidbody>();
  eng::SphereCollider& volume = ropeObj.Add<eng::SphereCollider>();
  dropline::RopePull& rope = ropeObj.Add<dropline::RopePull>();
  RopeRig() { volume.isTrigger = true; }
};

TEST(RopePull, VerticalSpeedIsExactlyMinus50AfterEveryFrameEvenWithGravity) {
  RopeRig rig;
  ASSERT_TRUE(rig.body.UseGravity());
  // The upward 7 must be replaced, while x and z must survive the frames.
  rig.body.SetVelocity({3, 7, -2});
  for (int frame = 0; frame < 5; ++frame) {
    rig.game.Frame(kDt);
    // Compared exactly, so even one step's worth of gravity left in the vertical speed would fail
    // the test.
    EXPECT_EQ(rig.body.Velocity().y, -50.0f);
    EXPECT_NEAR(rig.body.Velocity().x, 3, 1e-4f);
    EXPECT_NEAR(rig.body.Velocity().z, -2, 1e-4f);
  }
}

TEST(RopePull, LeftWallsAndObstaclesPushItSidewaysAndTheyAddUp) {
  struct Case {
    std::vector<std::string> tags;
    float pushX;
  };
  const Case cases[] = {
      {{"LeftWall"}, -200},
      {{"Obs"}, -200},
      {{"LeftWall", "Obs"}, -400},
      {{"RightWall"}, 0},
      {{"Corner"}, 0},
      {{""}, 0},
      {{"Player"}, 0},
      {{"leftwall", "obs", "LEFTWALL"}, 0},
  };
  for (const Case& c : cases) {
    RopeRig rig;
    rig.body.SetUseGravity(false);
    rig.body.SetVelocity({5, 0, 1});
    // The first frame has to run before the contacts, because the rope ignores triggers until
    // then.
    rig.game.Frame(kDt);
    // Each matching contact adds -200 to the current x speed: with both tags, 5 - 200 - 200 =
    // -395.
    for (const std::string& tag : c.tags) rig.rope.OnTriggerEnter(Tagged(rig.game.scene(), tag));
    rig.game.Frame(kDt);  // the per-frame step keeps the horizontal push
    ExpectVec(rig.body.Velocity(), {5 + c.pushX, -50, 1}, c.tags.front().c_str());
  }
}

TEST(RopePull, DoesNothingBeforeItsFirstFrame) {
  RopeRig rig;
  rig.body.SetVelocity({5, 0, 1});
  rig.rope.OnTriggerEnter(Tagged(rig.game.scene(), "LeftWall"));
  ExpectVec(rig.body.Velocity(), {5, 0, 1});
}

// Both guide lines run from a point fixed to the player's spawn point to their own object.
void ExpectLineFollowsSpawnPointAndCarrier(eng::Vec3 anchorOffset) {
  eng::Game game(runners_test::ExactStepConfig(), {});
  // The line is never handed this object, only an offset, so it has to find the spawn point in the
  // scene by itself.
  eng::Object& spawn = game.scene().Create("RespPlayer");
  spawn.transform().SetPosition({10, 300, 4});
  eng::Object& holder = game.scene().Create("holder");
  holder.transform().SetPosition({1, 2, 3});
  eng::Object& carrier = game.scene().Create("line", &holder);
  carrier.transform().SetLocalPosition({4, 5, 6});
  auto& line = carrier.Add<eng::LineRenderer>();
  carrier.Add<dropline::RopeGuideLine>().anchorOffset = anchorOffset;

  game.Frame(kDt);
  ExpectVec(line.points[0], spawn.transform().Position() + anchorOffset, "anchor");
  // Holder plus local offset: (1 + 4, 2 + 5, 3 + 6).
  ExpectVec(line.points[1], {5, 7, 9}, "carrier");  // world, not local

  spawn.transform().SetPosition({-7, 120, 0});
  holder.transform().SetPosition({0, -40, 2});
  game.Frame(kDt);
  ExpectVec(line.points[0], eng::Vec3{-7, 120, 0} + anchorOffset, "moved anchor");
  ExpectVec(line.points[1], {4, -35, 8}, "moved carrier");

  // No spawn point this frame: the line stays as it was.
  spawn.SetActive(false);
  // Moved so that a line still following its carrier would end at (54, 55, 56) and fail the check
  // below.
  holder.transform().SetPosition({50, 50, 50});
  game.Frame(kDt);
  ExpectVec(line.points[0], eng::Vec3{-7, 120, 0} + anchorOffset, "anchor without spawn point");
  ExpectVec(line.points[1], {4, -35, 8}, "carrier without spawn point");
}

// With the first spawn position the anchor is (10 - 2, 300 - 250, 4) = (8, 50, 4).
TEST(RopeGuideLine, AnchorsBelowTheSpawnPointAndFollowsIt) { ExpectLineFollowsSpawnPointAndCarrier({-2, -250, 0}); }

TEST(RopeGuideLine, AnchorsAboveTheSpawnPointAndFollowsIt) { ExpectLineFollowsSpawnPointAndCarrier({0, 50, 0}); }

}  // namespace
