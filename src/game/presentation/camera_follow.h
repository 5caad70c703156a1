#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

class LevelDirector;

// Glides the camera vertically to a little below the player's runner while the race wants it:
// runners spawned, the player not crashed or lost, and well above the finish line.
class CameraFollow : public eng::Cloneable<CameraFollow, eng::Behaviour> {
 public:
  eng::Ref<eng::Object> directorObject;

  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(directorObject);
    r(player_);
    r(director_);
  }

 private:
  eng::Ref<eng::Object> player_;
  eng::Ref<LevelDirector> director_;
};

}  // namespace dropline
