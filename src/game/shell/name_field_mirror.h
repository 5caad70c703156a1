#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"

namespace dropline {

// Mirrors the first menu's name label into RaceState's name-field text every frame; the only
// writer of that text.
class NameFieldMirror : public eng::Cloneable<NameFieldMirror, eng::Behaviour> {
 public:
  eng::Ref<eng::TextLabel> nameLabel;

  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(nameLabel); }

 private:
  void Mirror();
};

}  // namespace dropline
