#pragma once
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace dropline {

// Main contact sensor of a runner: latches flags from the tags its trigger volume meets. Only the
// corner flag follows the volume; the controllers clear the others through the calls below.
class WallSensor : public eng::Cloneable<WallSensor, eng::Behaviour> {
 public:
  bool onGround = false;
  bool onWall = false;
  bool onRightWall = false;
  bool onCorner = false;
  bool onDoubleWall = false;
  bool falling = false;
  bool upCorner = false;
  bool touchedObstacle = false;

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerLeave(eng::Collider& other) override;
  // Every tag the two callbacks read: the volume's overlaps with anything else are left out.
  static std::vector<std::string> TagsHeard();

  // The runner has left the wall (a push-off or a hit); the next wall contact sets it again.
  void LeaveWall() { onWall = false; }
  void ForgetObstacle() { touchedObstacle = false; }
};

}  // namespace dropline
