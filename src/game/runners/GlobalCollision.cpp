#include "game/runners/GlobalCollision.h"

#include "engine/physics/physics.h"

namespace dropline {

void GlobalCollision::OnTriggerEnter(eng::Collider& other) {
  const std::string& tag = other.Tag();
  // Independent tests: the flags latch, nothing is cleared here.
  if (tag == "Terrain") FreeJump = true;
  if (tag == "LeftWall") OnLeftWall = true;
  if (tag == "RightWall") OnRightWall = true;
  if (tag == "Corner") OnCorner = true;
  if (tag == "RightWallDouble") {
    OnRightWall = true;
    OnWallDouble = true;
  }
  if (tag == "LeftWallDouble") {
    OnLeftWall = true;
    OnWallDouble = true;
  }
  if (tag == "DetectFall") Falling = true;
  if (tag == "UpCorner") UpCorner = true;
  if (tag == "Obs") OBS = true;
}

void GlobalCollision::OnTriggerLeave(eng::Collider& other) {
  // Only the corner flag follows the volume; wall flags are cleared by the controllers.
  if (other.Tag() == "Corner") OnCorner = false;
}

}  // namespace dropline
