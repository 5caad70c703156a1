/*
 * Integrates one hop in fixed steps until the mass swings back within the wall sensor's reach; a
 * hop that never gets there returns its state after 1000 steps.
 */
#include "content/jump_model.h"

#include <algorithm>

#include "content/tuning.h"

namespace dropline::content {

Hop PlayerHop(float holdFrom, float holdFor) {
  namespace t = tuning;
  const t::RunnerPhysics& p = t::kPlayerPhysics;
  const float dt = t::kPhysicsStep;
  // u: distance out from the wall (positive away from it); y: height from the take-off.
  float u = 0, vu = 0, y = 0, vy = 0, pushed = 0, time = 0;
  float approachFrom = 0;
  bool approaching = false;
  for (int i = 0; i < 1000; ++i) {
    const bool held = time >= holdFrom && time < holdFrom + holdFor;
    const bool off = pushed > 0;
    if (held) {  // the controller's hold boost, before its push-off step
      vy -= t::kPlayerHoldDown;
      vu += t::kPlayerHoldBack;
      if (off) {
        vy -= t::kPlayerHoldDownInFlight;
        vu += t::kPlayerHoldBack;
      }
    }
    // Assigning vu discards the outward hold boost added above, so during the push-off a hold only
    // changes vy.
    if (pushed <= t::kPlayerPushOffSeconds) {
      pushed += dt;
      vu = t::kPlayerPushOffBack;
    }
    const float keep = std::max(0.0f, 1 - p.linearDrag * dt);
    // The spring centres on u = -(p.press + kRestGap), not on the take-off point u = 0.
    vu = vu * keep - p.wallStiffness * (u + p.press + t::kRestGap) * dt;
    vy = vy * keep - t::kGravity * dt;
    u += vu * dt;
    y += vy * dt;
    time += dt;
    // Latches once, keeping the height at the first inward entry.
    if (vu < 0 && !approaching && u < t::kObstacleSize.z + t::kRunnerRadius) {
      approaching = true;
      approachFrom = y;
    }
    // The hop starts at u = 0, so contact counts only after the push-off and while moving inward.
    if (pushed > t::kPlayerPushOffSeconds && vu < 0 && u <= t::kWallSensorReach) break;
  }
  return {-y, approaching ? approachFrom - y : 0, time};
}

}  // namespace dropline::content
