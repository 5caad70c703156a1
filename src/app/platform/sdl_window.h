#pragma once
// An SDL window with its GL context, as both platforms open one, and the frame's view of it:
// its sizes and SDL's half of Dear ImGui's frame.
#include <SDL.h>

#include <iosfwd>

#include "app/frame/frame_surface.h"

namespace dropline {

// Seconds between two readings of SDL's performance counter.
inline double SdlSeconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

struct GlWindowRequest {
  int major = 3, minor = 3;
  SDL_GLprofile profile = SDL_GL_CONTEXT_PROFILE_CORE;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int width = 0, height = 0;
  const char* what = "an OpenGL 3.3 window";  // for the failure message
};

class SdlWindow : public FrameSurface {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() override;

  // A resizable, high-DPI window with a double-buffered context and a depth buffer, made current;
  // false, with a line on `err`, when it cannot be opened.
  bool Open(const GlWindowRequest& request, std::ostream& err);
  // Dear ImGui's SDL half, on this window.
  void InitUi();
  void ShutdownUi();

  SDL_Window* Window() const { return window_; }

  eng::Vec2 WindowSize() const override;
  void DrawableSize(int& width, int& height) const override;
  void NewUiFrame() override;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace dropline
