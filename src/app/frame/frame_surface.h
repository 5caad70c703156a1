#pragma once
// What the shared frame needs of the window it draws into. Each platform adapter gives it: the
// desktop's SDL window, the browser's canvas.
#include "engine/core/math.h"

namespace dropline {

class FrameSurface {
 public:
  virtual ~FrameSurface() = default;
  // In window points, which presses and the UI's layout are measured in.
  virtual eng::Vec2 WindowSize() const = 0;
  // In pixels, which the scene and the UI are drawn in.
  virtual void DrawableSize(int& width, int& height) const = 0;
  // The platform's half of a Dear ImGui frame: its input, display size and time.
  virtual void NewUiFrame() = 0;
  // The 3D scene is drawn and the UI comes next.
  virtual void SceneDrawn() {}
  // The UI covers the whole window with an opaque picture, so no scene is drawn under it.
  virtual void SceneCovered(int /*width*/, int /*height*/) {}
};

}  // namespace dropline
