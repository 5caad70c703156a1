#pragma once
// What draws a window's frames on its GL context: the textures, the 3D scene renderer and the UI
// drawer, with Dear ImGui's OpenGL half. The platform makes the context and Dear ImGui's own
// context first, and gives Dear ImGui its platform half.
#include <iosfwd>

#include "app/render/renderer.h"
#include "app/render/textures.h"
#include "app/ui/ui_draw.h"

namespace dropline {

struct WindowDrawing {
  TextureCache textures;
  SceneRenderer renderer;
  UiDrawer ui;

  // `glslVersion`: the version line of Dear ImGui's shaders on this context. A missing font is
  // reported on `warn`; the UI then draws with Dear ImGui's own font.
  void Init(const char* glslVersion, std::ostream& warn);
  // Before the GL context goes: Dear ImGui's OpenGL half.
  void Shutdown();
};

}  // namespace dropline
