#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Main contact sensor of a runner: latches flags from the tags its trigger volume meets.
class GlobalCollision : public eng::Cloneable<GlobalCollision, eng::Behaviour> {
 public:
  bool FreeJump = false;
  bool OnLeftWall = false;
  bool OnRightWall = false;
  bool OnCorner = false;
  bool OnWallDouble = false;
  bool Falling = false;
  bool UpCorner = false;
  bool OBS = false;

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerLeave(eng::Collider& other) override;
};

}  // namespace dropline
