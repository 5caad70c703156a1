// The smart bot plays fair: it sees only what the camera shows and reacts a person's time late.
#include "app/sim/smart_player.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/render/render.h"

namespace {

using dropline::InCameraView;
using dropline::ReactionDelay;

TEST(SmartPlayer, SeesOnlyWhatTheCameraFrames) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Object& camera = game.scene().Create("Camera");
  camera.Add<eng::Camera>().fieldOfView = 60;                  // tan 30° ≈ 0.577
  camera.transform().SetRotation(eng::Quat::Euler(0, 90, 0));  // looking along world +x
  const struct {
    eng::Vec3 point;
    bool seen;
  } cases[] = {
      {{18, 0, 0}, true},        // straight ahead
      {{18, 10, 0}, true},       // 10 / 18 < 0.577
      {{18, -10.8f, 0}, false},  // below the bottom edge
      {{18, 11, 0}, false},      // above the top edge
      {{18, 0, 5.5f}, true},     // 5.5 < 0.577 × 9/16 × 18 ≈ 5.85
      {{18, 0, -6.2f}, false},   // beyond the portrait frame's side
      {{-18, 0, 0}, false},      // behind the camera
  };
  for (const auto& c : cases)
    EXPECT_EQ(InCameraView(camera, c.point), c.seen) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(SmartPlayer, TouchFollowsWhatWasWantedAReactionTimeEarlier) {
  ReactionDelay delay(0.15);
  const double dt = 1.0 / 60;
  // Wants the touch from t = 1 to t = 1.5, then a blip shorter than the delay at t = 2.
  auto wanted = [](double t) { return (t >= 1 && t < 1.5) || (t >= 2 && t < 2.05); };
  double firstOn = -1, firstOff = -1, blipOn = -1;
  for (int i = 0; i < 200; ++i) {
    const double t = i * dt;
    const bool held = delay.Apply(t, wanted(t));
    if (held && firstOn < 0) firstOn = t;
    if (firstOn >= 0 && !held && firstOff < 0) firstOff = t;
    if (t > 1.9 && held && blipOn < 0) blipOn = t;
  }
  EXPECT_GE(firstOn, 1.15 - 1e-9);
  EXPECT_LT(firstOn, 1.15 + dt);
  EXPECT_GE(firstOff, 1.65 - 1e-9);
  EXPECT_LT(firstOff, 1.65 + dt);
  EXPECT_GE(blipOn, 2.15 - 1e-9) << "a short wish still acts, a reaction time late";
}

}  // namespace
