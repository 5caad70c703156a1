/*
 * Samples particle effects at chosen times and checks how they move, fade, repeat and scale.
 * ParticleAt gets the spec, a particle index and a time, and its result says whether that particle
 * shows, so the tests can jump to a moment without stepping a simulation. Most checks therefore
 * compare two times, or two specs at one time.
 */
#include "app/render/particles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dropline {
namespace {

// How many particle indexes the tests probe, from 0 up.
constexpr int kCount = 60;

ParticleSpec Spec(eng::EffectKind kind, bool loop = false, float radius = 1, float duration = 3) {
  ParticleSpec s;
  s.kind = kind;
  s.loop = loop;
  s.radius = radius;
  s.duration = duration;
  return s;
}

// Counts the probed particles that show at time t and, on request, gives their mean height. With
// none showing the mean is 0, which looks like a real height, so check the count before relying on
// it.
int Visible(const ParticleSpec& s, float t, float* meanY = nullptr) {
  int n = 0;
  float sum = 0;
  Particle p;
  for (int i = 0; i < kCount; ++i)
    if (ParticleAt(s, i, t, p)) {
      ++n;
      sum += p.offset.y;
    }
  if (meanY) *meanY = n ? sum / static_cast<float>(n) : 0;
  return n;
}

TEST(Particles, OneShotBurstsEndWithTheirDuration) {
  for (auto kind : {eng::EffectKind::Confetti, eng::EffectKind::Celebration, eng::EffectKind::Burst}) {
    const ParticleSpec s = Spec(kind);
    EXPECT_GT(Visible(s, 0.5f), 0) << static_cast<int>(kind);
    // The default duration is 3 s, so this looks at 3.1 s, just after the end.
    EXPECT_EQ(Visible(s, s.duration + 0.1f), 0) << static_cast<int>(kind);
  }
}

TEST(Particles, LoopingBurstsRepeatEveryDuration) {
  const ParticleSpec s = Spec(eng::EffectKind::Confetti, true, 1, 2);
  Particle a, b;
  for (int i = 0; i < kCount; ++i) {
    // With a 2 s duration the times are 0.7 s and 4.7 s, the same point two loops apart.
    ASSERT_EQ(ParticleAt(s, i, 0.7f, a), ParticleAt(s, i, 0.7f + 2 * s.duration, b));
    EXPECT_NEAR(a.offset.x, b.offset.x, 1e-3f);
    EXPECT_NEAR(a.offset.y, b.offset.y, 1e-3f);
  }
}

TEST(Particles, ConfettiIsThrownUpThenFallsBelowItsPeak) {
  // Six seconds keep the one-shot effect alive at the later sample, 5 s.
  const ParticleSpec s = Spec(eng::EffectKind::Confetti, false, 1, 6);
  float early = 0, late = 0;
  ASSERT_GT(Visible(s, 0.8f, &early), 0);
  ASSERT_GT(Visible(s, 5.0f, &late), 0);
  EXPECT_GT(early, 0);
  EXPECT_LT(late, early);
}

TEST(Particles, FireRisesFromItsBase) {
  const ParticleSpec s = Spec(eng::EffectKind::Fire, true);
  Particle p;
  int seen = 0;
  for (float t : {0.5f, 1.3f, 4.0f})
    for (int i = 0; i < kCount; ++i)
      if (ParticleAt(s, i, t, p)) {
        ++seen;
        EXPECT_GE(p.offset.y, 0);
        EXPECT_LT(p.offset.y, 3 * s.radius);
      }
  // Three times 60 particles are probed, so more than 60 must have shown; otherwise the height
  // checks could pass by hardly running.
  EXPECT_GT(seen, kCount);
}

TEST(Particles, StarsCircleTheCentreAtOneDistance) {
  const ParticleSpec s = Spec(eng::EffectKind::Stars, true, 2);
  Particle p;
  // A negative value means not measured yet: the first star sets the distance that the others, at
  // all three times, are held to.
  float distance = -1;
  for (float t : {0.0f, 0.4f, 2.5f})
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(ParticleAt(s, i, t, p));
      const float d = std::hypot(p.offset.x, p.offset.z);
      if (distance < 0) distance = d;
      EXPECT_NEAR(d, distance, 1e-3f);
    }
  EXPECT_GT(distance, 0);
}

// Rope sparks: there from the first frame of a hold, spraying down and out, never up and away.
TEST(Particles, RopeSparksShowAtOnceAndFallAway) {
  const ParticleSpec s = Spec(eng::EffectKind::Sparks, true, 1, 0.5f);
  EXPECT_GT(Visible(s, 1.0f / 60), 0);
  // At 0.1 s about 0.1 / 0.35 × 60 ≈ 17 sparks have started, above the required 12; the later two
  // times are past a whole life.
  for (float t : {0.1f, 0.5f, 3.0f}) {
    float meanY = 0;
    const int shown = Visible(s, t, &meanY);
    // Each spark starts in its own slot of a 0.35 s life; after one life all of them run.
    if (t > 0.35f) EXPECT_EQ(shown, kCount) << t;
    else EXPECT_GT(shown, kCount / 5) << t;
    EXPECT_LT(meanY, 0) << t;
  }
}

// The hit burst flies out from its centre, so it reads as an impact there.
TEST(Particles, AHitBurstSpreadsOutFromItsCentre) {
  // Both sample times, 0.02 s and 0.3 s, lie inside the 0.45 s duration, so every particle must
  // still show.
  const ParticleSpec s = Spec(eng::EffectKind::Burst, false, 1, 0.45f);
  Particle early, late;
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(ParticleAt(s, i, 0.02f, early));
    ASSERT_TRUE(ParticleAt(s, i, 0.3f, late));
    EXPECT_GT(late.offset.Length(), early.offset.Length()) << i;
    EXPECT_LT(late.color.a, early.color.a) << i;
  }
}

TEST(Particles, AWiderEffectIsTheSameEffectScaledUp) {
  for (auto kind : {eng::EffectKind::Fire, eng::EffectKind::Confetti, eng::EffectKind::Sparkle, eng::EffectKind::Sparks,
                    eng::EffectKind::Burst}) {
    const ParticleSpec small = Spec(kind, true, 1), large = Spec(kind, true, 2.5f);
    Particle a, b;
    for (int i = 0; i < kCount; ++i) {
      // The radius must not change which particles show, only their place and size; those hidden
      // at 0.6 s are then skipped, as there is nothing to compare.
      ASSERT_EQ(ParticleAt(small, i, 0.6f, a), ParticleAt(large, i, 0.6f, b));
      if (!ParticleAt(small, i, 0.6f, a)) continue;
      EXPECT_NEAR(b.offset.y, a.offset.y * 2.5f, 1e-3f);
      EXPECT_NEAR(b.size, a.size * 2.5f, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace dropline
