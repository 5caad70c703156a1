#pragma once
// Climber figure poses picked from the movement shown and the time spent in it. Plain maths so
// the choice is testable without a display; the renderer turns a pose into limb transforms.
#include <cmath>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/figure.h"

namespace dropline {

// What a figure is doing, as its look names it (FigureLook::moves).
enum class Move { Hang, Kick, Leap, Tumble, Cheer };

// The movement the figure's look gives to an animation state; Hang for any state it names not.
inline Move MoveFor(const eng::FigureLook::Moves& moves, std::string_view state) {
  if (state.empty()) return Move::Hang;
  if (state == moves.kick) return Move::Kick;
  if (state == moves.leap) return Move::Leap;
  if (state == moves.tumble) return Move::Tumble;
  if (state == moves.cheer) return Move::Cheer;
  return Move::Hang;
}

// Angles in degrees. The figure faces its own +z (the wall).
struct Pose {
  float lean = 0;              // torso tilt back, away from the wall
  float tumble = 0;            // whole body turning head over heels about the sideways axis
  float armL = 0, armR = 0;    // shoulder: 0 hangs down, 90 points at the wall, 180 straight up
  float armSpread = 0;         // arms out to the sides
  float hipL = 0, hipR = 0;    // 0 straight down, 90 level toward the wall
  float kneeL = 0, kneeR = 0;  // bend, the shin folding back
  float lift = 0;              // hop, in body heights
};

namespace pose_detail {
inline float Smooth(float a, float b, float t) {
  t = eng::Clamp01(t);
  return a + (b - a) * t * t * (3 - 2 * t);
}
// Hanging on the rope against the wall: arms up on the rope, feet on the wall.
inline Pose Hanging() {
  Pose p;
  p.lean = 20;
  p.armL = p.armR = 165;
  p.armSpread = 10;
  p.hipL = p.hipR = 75;
  p.kneeL = p.kneeR = 30;
  return p;
}
}  // namespace pose_detail

// Sliding down the rope: tucked in to the wall, one hand high on the rope and the braking hand
// low at the hip, knees up. Clearly not the hanging pose, so a hold shows in the next frame.
inline Pose SlidePose(Pose p) {
  p.lean = 5;
  p.armL = 178;
  p.armR = 35;
  p.armSpread = 20;
  p.hipL = p.hipR = 100;
  p.kneeL = p.kneeR = 80;
  p.tumble = 0;
  return p;
}

// `sliding`: the player is holding. It shapes the climber on the rope (jumping or landing), not
// a fall or a cheer.
inline Pose PoseFor(Move move, float seconds, bool sliding = false) {
  if (sliding && move != Move::Tumble && move != Move::Cheer) return SlidePose(PoseFor(move, seconds));
  using namespace pose_detail;
  float t = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  constexpr float kTwoPi = 2 * eng::kPi;
  Pose p = Hanging();
  if (move == Move::Kick) {
    // Kick off the wall with straight legs, then tuck while swinging back in.
    float hip = t < 0.2f ? Smooth(75, 30, t / 0.2f) : Smooth(30, 85, (t - 0.2f) / 0.4f);
    float knee = t < 0.2f ? Smooth(30, 0, t / 0.2f) : Smooth(0, 70, (t - 0.2f) / 0.4f);
    p.hipL = p.hipR = hip;
    p.kneeL = p.kneeR = knee;
    p.armL = p.armR = 170;
    p.lean = Smooth(20, 35, t / 0.3f);
  } else if (move == Move::Leap) {
    // The leap off the wall at the finish: arms flung wide, legs reaching down to land.
    float k = t / 0.4f;
    p.lean = Smooth(20, -5, k);
    p.armL = p.armR = Smooth(165, 140, k);
    p.armSpread = Smooth(10, 50, k);
    p.hipL = Smooth(75, 15, k);
    p.hipR = Smooth(75, 25, k);
    p.kneeL = p.kneeR = Smooth(30, 15, k) + Smooth(0, 35, (t - 0.6f) / 0.3f);
  } else if (move == Move::Tumble) {
    // Knocked off: limbs thrown out, tumbling as it falls.
    p.tumble = t * 300.0f;
    p.lean = 0;
    p.armL = 120;
    p.armR = 100;
    p.armSpread = 70;
    p.hipL = 35;
    p.hipR = 60;
    p.kneeL = 45;
    p.kneeR = 20;
  } else if (move == Move::Cheer) {
    // Standing and cheering: arms waving overhead in turn, small hops.
    p.lean = 0;
    p.hipL = p.hipR = 0;
    p.kneeL = p.kneeR = 5;
    p.armSpread = 30;
    p.armL = 150 + 25 * std::sin(kTwoPi * 2 * t);
    p.armR = 150 + 25 * std::sin(kTwoPi * 2 * t + eng::kPi);
    p.lift = 0.08f * std::fabs(std::sin(kTwoPi * 1.5f * t));
  }
  return p;
}

}  // namespace dropline
