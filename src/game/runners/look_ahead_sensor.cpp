/*
 * Keeps a list of the counted overlaps and turns it into `clear`. An enter reports blocked; a
 * leave reports clear only once the list is empty. Report applies this at once or queues it for
 * OnFrame.
 */
#include "game/runners/look_ahead_sensor.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "game/hazards.h"
#include "game/vocabulary.h"

namespace dropline {

void LookAheadSensor::OnFirstFrame() {
  clear = true;
  inside_.clear();
  pending_.clear();
}

void LookAheadSensor::OnFrame() {
  const double now = game().Time();
  // Entries are queued in time order, so the front is due first. With a lateness of 0.5, a change
  // seen at 10.0 shows on the first frame at or after 10.5.
  while (!pending_.empty() && pending_.front().first + lateness <= now) {
    clear = pending_.front().second;
    pending_.pop_front();
  }
}

void LookAheadSensor::Report(bool nowClear) {
  if (lateness <= 0) {
    clear = nowClear;
    return;
  }
  pending_.emplace_back(game().Time(), nowClear);
}

std::vector<std::string> LookAheadSensor::TagsHeard(bool countsCorners) {
  std::vector<std::string> heard(kDeadlyTags.begin(), kDeadlyTags.end());
  if (countsCorners) heard.push_back(tags::kCorner);
  return heard;
}

// What would kill the rival, and the corners when it counts them.
bool LookAheadSensor::Counts(const std::string& tag) const {
  return IsDeadly(tag) || (countsCorners && tag == tags::kCorner);
}

void LookAheadSensor::OnTriggerEnter(eng::Collider& other) {
  if (!Counts(other.Tag())) return;
  inside_.push_back(&other.GetObject());
  Report(false);
}

void LookAheadSensor::OnTriggerLeave(eng::Collider& other) {
  if (!Counts(other.Tag())) return;
  // One entry per enter event, so only the first occurrence goes.
  auto it = std::find(inside_.begin(), inside_.end(), &other.GetObject());
  if (it != inside_.end()) inside_.erase(it);
  // With two obstacles inside, the first to leave changes nothing.
  if (inside_.empty()) Report(true);
}

}  // namespace dropline
