/*
 * Turns the tags of entered colliders into flags that stay set until other code resets them;
 * leaving a corner clears that one flag here. A tag newly tested on entry must also join
 * TagsHeard, or its overlaps are left out.
 */
#include "game/runners/wall_sensor.h"

#include "engine/physics/physics.h"
#include "game/hazards.h"
#include "game/vocabulary.h"

namespace dropline {

void WallSensor::OnTriggerEnter(eng::Collider& other) {
  const std::string& tag = other.Tag();
  // Independent tests: the flags latch, nothing is cleared here.
  if (tag == tags::kTerrain) onGround = true;
  if (tag == tags::kWall) onWall = true;
  if (tag == tags::kRightWall) onRightWall = true;
  if (tag == tags::kCorner) onCorner = true;
  // A double wall sets its side flag too, so code that tests only onRightWall still sees
  // RightWallDouble.
  if (tag == tags::kRightWallDouble) {
    onRightWall = true;
    onDoubleWall = true;
  }
  if (tag == tags::kWallDouble) {
    onWall = true;
    onDoubleWall = true;
  }
  if (tag == tags::kDetectFall) falling = true;
  if (tag == tags::kUpCorner) upCorner = true;
  if (IsDeadly(tag)) touchedObstacle = true;
}

std::vector<std::string> WallSensor::TagsHeard() {
  std::vector<std::string> heard{tags::kTerrain,         tags::kWall,       tags::kRightWall,  tags::kCorner,
                                 tags::kRightWallDouble, tags::kWallDouble, tags::kDetectFall, tags::kUpCorner};
  // Appended from the shared list, so a new deadly tag is heard without an edit here.
  heard.insert(heard.end(), kDeadlyTags.begin(), kDeadlyTags.end());
  return heard;
}

void WallSensor::OnTriggerLeave(eng::Collider& other) {
  if (other.Tag() == tags::kCorner) onCorner = false;
}

}  // namespace dropline
