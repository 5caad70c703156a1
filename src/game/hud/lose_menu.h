#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Shows the lose menu from the moment the player is knocked out. It sits outside the menu,
// since a hidden object gets no calls; the director runs the countdown while the menu is shown.
class LoseMenu : public eng::Cloneable<LoseMenu, eng::Behaviour> {
 public:
  eng::Ref<eng::Object> menu;

  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(menu); }
};

}  // namespace dropline
