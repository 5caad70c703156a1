#pragma once
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"

namespace dropline {

// A name of nothing but spaces (or nothing at all) would leave a blank standings row.
bool IsBlankName(std::string_view name);

// Keeps the first menu's Start button disabled, with a hint shown, while the name is blank.
class StartNeedsName : public eng::Cloneable<StartNeedsName, eng::Behaviour> {
 public:
  eng::Ref<eng::TextInputField> nameField;
  eng::Ref<eng::Button> startButton;
  eng::Ref<eng::Object> hint;

  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(nameField);
    r(startButton);
    r(hint);
  }
};

}  // namespace dropline
