#include "app/render/pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dropline {
namespace {

// The movements as the runners' look names them: by their animation states.
const eng::FigureLook::Moves kRunnerMoves{"Jump", "FinishJump", "Death", "Finish"};
Pose PoseOf(std::string_view state, float seconds, bool sliding = false) {
  return PoseFor(MoveFor(kRunnerMoves, state), seconds, sliding);
}

void ExpectSamePose(const Pose& a, const Pose& b, const std::string& what) {
  EXPECT_FLOAT_EQ(a.lean, b.lean) << what;
  EXPECT_FLOAT_EQ(a.tumble, b.tumble) << what;
  EXPECT_FLOAT_EQ(a.armL, b.armL) << what;
  EXPECT_FLOAT_EQ(a.armR, b.armR) << what;
  EXPECT_FLOAT_EQ(a.armSpread, b.armSpread) << what;
  EXPECT_FLOAT_EQ(a.hipL, b.hipL) << what;
  EXPECT_FLOAT_EQ(a.hipR, b.hipR) << what;
  EXPECT_FLOAT_EQ(a.kneeL, b.kneeL) << what;
  EXPECT_FLOAT_EQ(a.kneeR, b.kneeR) << what;
  EXPECT_FLOAT_EQ(a.lift, b.lift) << what;
}

// A climber on the wall hangs from the rope: hands above the head, feet reaching the wall.
TEST(Pose, UnknownAndEmptyStatesHangOnTheRopeAndHoldStill) {
  const Pose hanging = PoseOf("", 0);
  EXPECT_GT(hanging.armL, 135);
  EXPECT_GT(hanging.armR, 135);
  EXPECT_GT(hanging.hipL, 45);
  for (const char* state : {"", "Idle", "NoSuchState"})
    for (float t : {0.0f, 0.5f, 7.0f})
      ExpectSamePose(PoseOf(state, t), hanging, std::string(state) + " at " + std::to_string(t));
}

TEST(Pose, JumpKicksOffThenTucksTheLegs) {
  const Pose hanging = PoseOf("", 0);
  const Pose start = PoseOf("Jump", 0);
  EXPECT_FLOAT_EQ(start.hipL, hanging.hipL);  // no jump in the legs on the first frame
  EXPECT_FLOAT_EQ(start.kneeL, hanging.kneeL);
  const Pose kick = PoseOf("Jump", 0.2f);
  EXPECT_LT(kick.kneeL, hanging.kneeL);  // legs straighten to push off
  EXPECT_LT(kick.hipL, hanging.hipL);
  const Pose tucked = PoseOf("Jump", 0.8f);
  EXPECT_GT(tucked.kneeL, hanging.kneeL);
  EXPECT_GT(tucked.hipL, kick.hipL);
}

TEST(Pose, DeathTumblesFasterTheLongerItFalls) {
  float previous = PoseOf("Death", 0).tumble;
  for (float t = 0.1f; t < 5; t += 0.1f) {
    const float now = PoseOf("Death", t).tumble;
    EXPECT_GT(now, previous) << t;
    previous = now;
  }
  EXPECT_GT(PoseOf("Death", 0.5f).armSpread, PoseOf("", 0).armSpread);
}

TEST(Pose, FinishCheersWithArmsUpWhileStanding) {
  float lowest = 1e9f, highest = -1e9f;
  for (float t = 0; t < 3; t += 0.05f) {
    const Pose p = PoseOf("Finish", t);
    EXPECT_GT(p.armL, 90) << t;
    EXPECT_GT(p.armR, 90) << t;
    EXPECT_LT(p.hipL, 20) << t;  // standing, not reaching for the wall
    EXPECT_GE(p.lift, 0) << t;
    lowest = std::min(lowest, p.armL);
    highest = std::max(highest, p.armL);
  }
  EXPECT_GT(highest - lowest, 20);                                      // the arms wave
  EXPECT_NE(PoseOf("Finish", 0.1f).armL, PoseOf("Finish", 0.1f).armR);  // in turn
}

TEST(Pose, FinishJumpFlingsTheArmsWideAndReachesDown) {
  const Pose start = PoseOf("FinishJump", 0), air = PoseOf("FinishJump", 0.5f);
  EXPECT_GT(air.armSpread, start.armSpread + 20);
  EXPECT_LT(air.hipL, start.hipL - 30);
}

TEST(Pose, TimesBeforeTheStateOrNotANumberCountAsItsStart) {
  for (const char* state : {"Jump", "FinishJump", "Death", "Finish"}) {
    ExpectSamePose(PoseOf(state, -3), PoseOf(state, 0), state);
    ExpectSamePose(PoseOf(state, std::nanf("")), PoseOf(state, 0), state);
  }
}

// A hold shows as the slide pose on the rope, whatever the jump is doing; a fall and a cheer
// keep their own poses.
TEST(Pose, HoldingSlidesOnTheRopeButNotInAFallOrACheer) {
  struct Row {
    const char* state;
    bool slides;
  };
  for (const Row& r :
       {Row{"", true}, Row{"Jump", true}, Row{"FinishJump", true}, Row{"Death", false}, Row{"Finish", false}})
    for (float t : {0.0f, 0.3f, 1.5f}) {
      const Pose held = PoseOf(r.state, t, true), free = PoseOf(r.state, t, false);
      const std::string what = std::string(r.state) + " at " + std::to_string(t);
      if (r.slides) {
        // Braking hand at the hip and knees up: far from any free pose, so it reads at a glance.
        EXPECT_GT(std::fabs(held.armR - free.armR), 60) << what;
        EXPECT_GT(held.kneeL, free.kneeL) << what;
        EXPECT_FLOAT_EQ(held.tumble, 0) << what;
      } else {
        ExpectSamePose(held, free, what);
      }
    }
}

}  // namespace
}  // namespace dropline
