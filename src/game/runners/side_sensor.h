#pragma once
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace dropline {

class WallSensor;

// Side sensor for meeting another runner that is off every wall and the ground.
class SideSensor : public eng::Cloneable<SideSensor, eng::Behaviour> {
 public:
  bool metRunner = false;  // a runner off every wall and the ground came alongside
  eng::Ref<eng::Object> wallSensorObject;
  bool onWall = false;
  bool onRightWall = false;
  bool onGround = false;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
  // Only other side sensors count: the volume's overlaps with anything else are left out.
  static std::vector<std::string> TagsHeard();
  void RemapRefs(const eng::RefRemap& r) override { r(wallSensorObject); }

 private:
  eng::Ref<WallSensor> wallSensor_;
};

}  // namespace dropline
