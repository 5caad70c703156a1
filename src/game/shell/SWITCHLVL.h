#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// A next-level button: declares the race won without the player crossing the line.
class SWITCHLVL : public eng::Cloneable<SWITCHLVL, eng::Behaviour> {
 public:
  void NextLVLButton();
};

}  // namespace dropline
