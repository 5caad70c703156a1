#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"

namespace dropline {

// Mirrors the first menu's name label into RaceState::PlayerName every frame.
class FirstMenu : public eng::Cloneable<FirstMenu, eng::Behaviour> {
 public:
  eng::Ref<eng::TextLabel> TextInputField;

  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(TextInputField); }

 private:
  void Mirror();
};

}  // namespace dropline
