#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"

namespace dropline {

// Sits on a standings row; the HUD swaps the outline's sprite to mark the player's row.
class StandingsRow : public eng::Cloneable<StandingsRow, eng::Behaviour> {
 public:
  eng::Ref<eng::Image> outline;

  void RemapRefs(const eng::RefRemap& r) override { r(outline); }
};

}  // namespace dropline
