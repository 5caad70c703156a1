#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

class Instantiating;

// Glides the camera vertically to a little below the player's runner while the race wants it:
// runners spawned, the player not crashed or lost, and well above the finish line.
class CameraFollow : public eng::Cloneable<CameraFollow, eng::Behaviour> {
 public:
  eng::Ref<eng::Object> ObjInstantiating;

  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(ObjInstantiating);
    r(Player);
    r(ScriptInst);
  }

 private:
  eng::Ref<eng::Object> Player;
  eng::Ref<Instantiating> ScriptInst;
};

}  // namespace dropline
