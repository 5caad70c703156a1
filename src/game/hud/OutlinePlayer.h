#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"

namespace dropline {

// Sits on a standings row; the HUD swaps the outline's sprite to mark the player's row.
class OutlinePlayer : public eng::Cloneable<OutlinePlayer, eng::Behaviour> {
 public:
  eng::Ref<eng::Image> LinePlayer;

  void RemapRefs(const eng::RefRemap& r) override { r(LinePlayer); }
};

}  // namespace dropline
