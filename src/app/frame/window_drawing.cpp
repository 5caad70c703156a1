/*
 * Sets up and shuts down the drawing parts on a current GL context; the UI drawer and scene
 * renderer share one texture cache.
 */
#include "app/frame/window_drawing.h"

#include <ostream>
#include <string>

#include "backends/imgui_impl_opengl3.h"

namespace dropline {

void WindowDrawing::Init(const char* glslVersion, std::ostream& warn) {
  std::string problem;
  ui.Init(textures, problem);
  if (!problem.empty()) warn << problem << '\n';
  ImGui_ImplOpenGL3_Init(glslVersion);
  renderer.Init(textures);
}

void WindowDrawing::Shutdown() { ImGui_ImplOpenGL3_Shutdown(); }

}  // namespace dropline
