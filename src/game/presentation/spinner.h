#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Turns its object about its own down, left and back axes at 60, 30 and 12 degrees a second.
class Spinner : public eng::Cloneable<Spinner, eng::Behaviour> {
 public:
  void OnFrame() override;
};

}  // namespace dropline
