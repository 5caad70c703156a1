/*
 * Owns an SDL window and its GL context from Open until destruction; InitUi needs both, so it
 * comes after a successful Open.
 */
#include "app/platform/sdl_window.h"

#include <ostream>

#include "backends/imgui_impl_sdl.h"

namespace dropline {

SdlWindow::~SdlWindow() {
  // The context goes before its window; the null checks cover an Open that failed or never ran.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::Open(const GlWindowRequest& request, std::ostream& err) {
  // SDL reads these attributes while creating the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, request.profile);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("Dropline", request.x, request.y, request.width, request.height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // Skipped without a window, so SDL_GetError below still tells why the window failed.
  if (window_) context_ = SDL_GL_CreateContext(window_);
  if (!window_ || !context_) {
    err << "dropline: cannot open " << request.what << ": " << SDL_GetError() << '\n';
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  return true;
}

void SdlWindow::InitUi() { ImGui_ImplSDL2_InitForOpenGL(window_, context_); }

void SdlWindow::ShutdownUi() { ImGui_ImplSDL2_Shutdown(); }

eng::Vec2 SdlWindow::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Pixels, not window units: at double scale a 540-wide window is 1080 here.
void SdlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::NewUiFrame() { ImGui_ImplSDL2_NewFrame(); }

}  // namespace dropline
