/*
 * Checks the percentile calculation on its own, then the text FrameStats builds from the two times
 * added per frame, and last the case with no samples. The summary is searched for fragments, so
 * the wording between them is not pinned down.
 */
#include "app/frame/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace dropline {
namespace {

TEST(FrameStats, PercentilesOfShuffledSamples) {
  std::vector<double> v;
  for (int i = 1; i <= 100; ++i) v.push_back(i);
  std::shuffle(v.begin(), v.end(), std::mt19937(7));
  EXPECT_DOUBLE_EQ(Percentile(v, 0), 1);
  EXPECT_DOUBLE_EQ(Percentile(v, 100), 100);
  EXPECT_DOUBLE_EQ(Percentile(v, 50), 50.5);  // between the two middle samples
  // The rank is 0.99 × 99 = 98.01 steps past the smallest sample, so the result lies 0.01 of the
  // way from 99 to 100.
  EXPECT_NEAR(Percentile(v, 99), 99.01, 1e-9);
}

TEST(FrameStats, OneSlowFrameInAHundredShowsInTheTailNotTheMedian) {
  FrameStats stats;
  for (int i = 0; i < 99; ++i) stats.Add(1.0, 4.0);
  stats.Add(1.0, 40.0);
  const std::string line = stats.Summary(2.0);
  EXPECT_NE(line.find("100 frames"), std::string::npos) << line;
  EXPECT_NE(line.find("frame median 5.00 ms"), std::string::npos) << line;
  EXPECT_NE(line.find("rendering median 4.00 ms"), std::string::npos) << line;
  EXPECT_NE(line.find("simulation median 1.00 ms p99 1.00 ms"), std::string::npos) << line;
  EXPECT_NE(line.find("(50.0 fps)"), std::string::npos) << line;
  // By the same interpolation the 40 ms frame lifts p99 to 4 + 0.01 × 36 = 4.36 ms, so a p99 of
  // 4.00 must not appear.
  EXPECT_EQ(line.find("rendering median 4.00 ms p99 4.00 ms"), std::string::npos) << line;
}

TEST(FrameStats, NoFramesGivesZeros) {
  std::vector<double> none;
  EXPECT_EQ(Percentile(none, 99), 0);
  EXPECT_EQ(FrameStats().Count(), 0u);
}

}  // namespace
}  // namespace dropline
