#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/ui/ui.h"

namespace dropline {

// Keeps the race HUD out from under an open menu: while any of `menus` is shown, each of
// `hidden` is hidden and each of `muted` draws no text. A muted label's object stays shown,
// since the finish line looks its banner up by name among shown objects.
class HideUnderMenus : public eng::Cloneable<HideUnderMenus, eng::Behaviour> {
 public:
  std::vector<eng::Ref<eng::Object>> menus;
  std::vector<eng::Ref<eng::Object>> hidden;
  std::vector<eng::Ref<eng::TextLabel>> muted;

  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    for (auto& m : menus) r(m);
    for (auto& h : hidden) r(h);
    for (auto& l : muted) r(l);
  }

 private:
  bool covered_ = false;
};

}  // namespace dropline
