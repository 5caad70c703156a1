#pragma once
// When a frame must be drawn: always while the 3D scene shows (it moves), and otherwise only
// when what the UI shows has changed, or for a few frames after an input or window event (Dear
// ImGui takes a frame or two to show hovers, presses and focus).
#include <cstdint>

namespace dropline {

class RedrawPolicy {
 public:
  static constexpr int kSettleFrames = 3;

  bool Due(bool sceneShown, bool hadEvent, uint64_t uiSignature) {
    if (hadEvent) settle_ = kSettleFrames;
    const bool due = first_ || sceneShown || settle_ > 0 || uiSignature != last_;
    if (settle_ > 0) --settle_;
    last_ = uiSignature;
    first_ = false;
    return due;
  }

 private:
  bool first_ = true;
  int settle_ = 0;
  uint64_t last_ = 0;
};

}  // namespace dropline
