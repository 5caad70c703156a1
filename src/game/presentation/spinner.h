#pragma once
#include <array>

#include "engine/core/behaviour.h"

namespace dropline {

// Turns its object about its own down, left and back axes at 60, 30 and 12 degrees a second.
class Spinner : public eng::Cloneable<Spinner, eng::Behaviour> {
 public:
  void OnFrame() override;

 private:
  float turnsFor_ = -1;  // the frame step the turns were made for
  std::array<eng::Quat, 3> turns_{};
};

}  // namespace dropline
