// The frame timers that the frame benchmark reads: what they count, not how fast anything is.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "probe.h"

namespace core_test {
namespace {

TEST(FrameTiming, CountsFramesAndTheStepsTheyRanAndLeavesOutFramesThatLoad) {
  eng::GameConfig config;  // 0.02 s steps
  eng::Game game{config, eng::Services{}};
  game.SetSceneBuilder(1, [](eng::Scene& s) { s.Create("a"); });
  game.LoadSceneNow(1);
  game.Frame(1.0f / 60);
  EXPECT_EQ(game.Timing().frames, 0u) << "off by default";

  game.SetFrameTiming(true);
  for (int i = 0; i < 6; ++i) game.Frame(1.0f / 60);  // 0.1 s: five steps
  eng::FrameTiming t = game.Timing();
  EXPECT_EQ(t.frames, 6u);
  EXPECT_EQ(t.steps, 5u);
  EXPECT_GT(t.frameSeconds, 0);
  EXPECT_GE(t.physicsSeconds, 0);
  EXPECT_LE(t.physicsSeconds, t.frameSeconds);

  // A frame that ends in a load counts in neither sum, its steps included.
  game.LoadScene(1);
  game.Frame(0.04f);
  EXPECT_EQ(game.Timing().frames, 6u);
  EXPECT_EQ(game.Timing().steps, 5u);
  EXPECT_EQ(game.Timing().frameSeconds, t.frameSeconds);

  // Switching timing on again starts from zero.
  game.SetFrameTiming(true);
  EXPECT_EQ(game.Timing().frames, 0u);
  EXPECT_EQ(game.Timing().steps, 0u);
  game.SetFrameTiming(false);
  game.Frame(0.04f);
  EXPECT_EQ(game.Timing().frames, 0u);
}

}  // namespace
}  // namespace core_test
