/*
 * Copies the wall sensor's three contact flags every frame, so that another runner's side sensor
 * can read them here when the two overlap. A meeting latches metRunner, which this code clears
 * only on the first frame.
 */
#include "game/runners/side_sensor.h"

#include "engine/physics/physics.h"
#include "game/runners/wall_sensor.h"
#include "game/vocabulary.h"

namespace dropline {

void SideSensor::OnFirstFrame() {
  metRunner = false;
  onWall = false;
  onRightWall = false;
  onGround = false;
  wallSensor_ = wallSensorObject ? wallSensorObject->Get<WallSensor>() : nullptr;
}

void SideSensor::OnFrame() {
  // The side volume keeps the world's orientation however the runner turns.
  transform().SetRotation(eng::Quat::Identity());
  if (!wallSensor_) return;
  onWall = wallSensor_->onWall;
  onRightWall = wallSensor_->onRightWall;
  onGround = wallSensor_->onGround;
}

std::vector<std::string> SideSensor::TagsHeard() { return {tags::kSideSensor}; }

void SideSensor::OnTriggerEnter(eng::Collider& other) {
  if (other.Tag() != tags::kSideSensor) return;
  SideSensor* theirs = other.GetObject().Get<SideSensor>();
  if (!theirs) return;
  // Judges the other runner by the flags it last copied, not this one by its own; a single set
  // flag, such as onGround, rules the meeting out.
  if (!theirs->onWall && !theirs->onRightWall && !theirs->onGround) metRunner = true;
}

}  // namespace dropline
