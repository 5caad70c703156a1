#pragma once
// When a frame must be drawn: always while the 3D scene shows (it moves); for a few frames after
// an input or window event (Dear ImGui takes a frame or two to show hovers, presses and focus);
// and when what the UI shows has changed, at most every second frame: a menu whose only motion
// is a pulsing button looks the same at 30 frames a second and costs half as much to draw.
#include <cstdint>

namespace dropline {

class RedrawPolicy {
 public:
  static constexpr int kSettleFrames = 3;
  static constexpr int kUiChangeInterval = 2;  // frames between draws for UI changes alone

  bool Due(bool sceneShown, bool hadEvent, uint64_t uiSignature) {
    if (hadEvent) settle_ = kSettleFrames;
    ++sinceDrawn_;
    const bool changed = uiSignature != drawn_ && sinceDrawn_ >= kUiChangeInterval;
    const bool due = first_ || sceneShown || settle_ > 0 || changed;
    if (settle_ > 0) --settle_;
    if (due) {
      drawn_ = uiSignature;
      sinceDrawn_ = 0;
    }
    first_ = false;
    return due;
  }

 private:
  bool first_ = true;
  int settle_ = 0;
  int sinceDrawn_ = 0;
  uint64_t drawn_ = 0;  // the signature of the last drawn frame
};

}  // namespace dropline
