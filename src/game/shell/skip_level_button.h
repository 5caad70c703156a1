#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// A next-level button: declares the race won without the player crossing the line.
class SkipLevelButton : public eng::Cloneable<SkipLevelButton, eng::Behaviour> {
 public:
  void Press();
};

}  // namespace dropline
