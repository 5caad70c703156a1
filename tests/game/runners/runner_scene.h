#pragma once
// Small scenes for the runner behaviours: a game with an exact frame step and tagged colliders
// for calling the contact callbacks by hand.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game.h"
#include "engine/physics/physics.h"

namespace runners_test {

// 1/32 s is exact in binary, so timers summed frame by frame hit their limits without rounding.
constexpr float kDt = 1.0f / 32;

inline eng::GameConfig ExactStepConfig() {
  eng::GameConfig c;
  c.fixedStep = kDt;  // one physics step per frame
  return c;
}

// A static collider far from everything, so the simulation never reports it by itself.
inline eng::Collider& Tagged(eng::Scene& scene, const std::string& tag) {
  static float next = 0;
  eng::Object& o = scene.Create("tagged " + tag);
  o.tag = tag;
  next += 10;
  o.transform().SetPosition({1000 + next, 1000, 1000});
  return o.Add<eng::BoxCollider>();
}

inline void Frames(eng::Game& game, int n) {
  for (int i = 0; i < n; ++i) game.Frame(kDt);
}

// Runs whole frames until at least `seconds` of frame time have passed.
inline void RunFor(eng::Game& game, double seconds) {
  const double end = game.Time() + seconds - 1e-9;
  while (game.Time() < end) game.Frame(kDt);
}

inline void ExpectVec(eng::Vec3 actual, eng::Vec3 expected, const char* what = "") {
  constexpr float kTol = 1e-4f;
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

}  // namespace runners_test
