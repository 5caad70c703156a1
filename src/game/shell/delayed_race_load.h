#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// A boot scene without the SDK: opens the race scene half a second after its first frame.
class DelayedRaceLoad : public eng::Cloneable<DelayedRaceLoad, eng::Behaviour> {
 public:
  void OnFirstFrame() override;

 private:
  eng::Routine LoadLater();
};

}  // namespace dropline
