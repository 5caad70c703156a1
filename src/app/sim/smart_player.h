#pragma once
// The smart bot's play, a fair stand-in for a practised player: it judges each hop when the
// runner lands, from the obstacles the camera shows below the runner in its lane, and its touch
// follows what it saw no sooner than a person's reaction time.
#include <deque>
#include <utility>

#include "engine/core/game.h"
#include "engine/core/math.h"

namespace dropline {

// A person's reaction time: nothing seen acts on the touch sooner than this.
inline constexpr double kReactionSeconds = 0.15;
// The camera fills a portrait window.
inline constexpr float kViewAspect = 9.0f / 16.0f;

// Whether `point` lies inside the view of `camera` (looking along its forward axis, with the
// vertical field of view of its eng::Camera and `aspect` width over height).
bool InCameraView(const eng::Object& camera, eng::Vec3 point, float aspect = kViewAspect);

// Passes on what was wanted `seconds` ago: a wish made at t acts from the first call at or after
// t + seconds, and not before.
class ReactionDelay {
 public:
  explicit ReactionDelay(double seconds) : seconds_(seconds) {}
  bool Apply(double now, bool wanted);

 private:
  double seconds_;
  std::deque<std::pair<double, bool>> wishes_;
  bool applied_ = false;
};

class SmartPlayer {
 public:
  // The touch the player wants now, before the reaction delay.
  bool WantsHold(eng::Game& game);

 private:
  float PlanHold(eng::Scene& scene, eng::Object& player) const;

  bool wasOnWall_ = false;
  double landedAt_ = -1;
  float planHold_ = 0;
};

}  // namespace dropline
