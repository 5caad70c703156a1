// The game's seedable uniform random source.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game.h"

namespace {

// Checks that the random source repeats itself for a given seed, keeps its draws in range and
// spreads them evenly. Draws mixes integer and float draws from one source, so comparing two of
// its lists compares both kinds and their shared sequence.
std::vector<double> Draws(eng::Random& r, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(r.Range(-1000, 1000));
    out.push_back(r.Value());
  }
  return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
  eng::Random a(42), b(42), c(43);
  const std::vector<double> first = Draws(a, 200);
  EXPECT_EQ(first, Draws(b, 200));
  EXPECT_NE(first, Draws(c, 200));
  a.Seed(42);
  EXPECT_EQ(Draws(a, 200), first);

  // Each game's source starts from its configured seed.
  eng::GameConfig config;
  config.seed = 42;
  eng::Game g1(config, eng::Services{});
  eng::Game g2(config, eng::Services{});
  EXPECT_EQ(Draws(g1.random(), 200), first);
  EXPECT_EQ(Draws(g2.random(), 200), first);
}

TEST(Random, RangeStaysInTheHalfOpenIntervalAndHitsBothEnds) {
  struct Case {
    int min, max;
  };
  for (Case c : {Case{0, 2}, Case{0, 3}, Case{-5, 5}, Case{-3, -1}, Case{10, 11}, Case{0, 100}}) {
    eng::Random r(7);
    bool lowHit = false, highHit = false;
    // Enough draws to make a missed end very unlikely: even in 0..100 each value is expected about
    // 200 times.
    for (int i = 0; i < 20000; ++i) {
      const int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
      lowHit |= v == c.min;
      highHit |= v == c.max - 1;
    }
    EXPECT_TRUE(lowHit) << c.min << ".." << c.max;
    EXPECT_TRUE(highHit) << c.min << ".." << c.max;
  }
}

TEST(Random, EmptyRangeGivesItsMinimum) {
  eng::Random r(7);
  EXPECT_EQ(r.Range(4, 4), 4);
  // A reversed range counts as empty too and gives its first argument.
  EXPECT_EQ(r.Range(5, 3), 5);
}

TEST(Random, ValueStaysInTheUnitIntervalAndSpreadsOverIt) {
  eng::Random r(9);
  int buckets[10] = {};
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // A draw of exactly 1.0 is allowed and would give index 10, past the end, so it is put in the
    // last bucket.
    ++buckets[std::min(9, static_cast<int>(v * 10))];
  }
  for (int b : buckets) EXPECT_NEAR(b, n / 10, n / 100);
}

}  // namespace
