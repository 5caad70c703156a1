#include "game/runners/look_ahead_sensor.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/vocabulary.h"

namespace dropline {

void LookAheadSensor::OnFirstFrame() {
  clear = true;
  inside_.clear();
}

bool LookAheadSensor::Counts(const std::string& tag) const {
  return tag == tags::kObstacle || (countsCorners && tag == tags::kCorner);
}

void LookAheadSensor::OnTriggerEnter(eng::Collider& other) {
  if (!Counts(other.Tag())) return;
  clear = false;
  inside_.push_back(&other.GetObject());
}

void LookAheadSensor::OnTriggerLeave(eng::Collider& other) {
  if (!Counts(other.Tag())) return;
  // One entry per enter event, so only the first occurrence goes.
  auto it = std::find(inside_.begin(), inside_.end(), &other.GetObject());
  if (it != inside_.end()) inside_.erase(it);
  if (inside_.empty()) clear = true;
}

}  // namespace dropline
