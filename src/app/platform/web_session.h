#pragma once
// What the browser page keeps while it is open: the canvas, the drawing, the game and its frame,
// and the page's own state. The page's keyboard and its test's read-only hooks reach it too.
#include <SDL.h>

#include <memory>

#include "app/frame/window_drawing.h"
#include "app/frame/window_frame.h"
#include "app/frame/window_game.h"
#include "app/platform/sdl_window.h"
#include "app/sim/smart_player.h"

namespace dropline {

// The canvas. A covering picture is drawn over a cleared one.
class PageSurface final : public SdlWindow {
 public:
  void SceneCovered(int width, int height) override;
};

struct WebSession {
  PageSurface canvas;
  WindowDrawing drawing;
  WindowGame game;
  std::unique_ptr<WindowFrame> frame;
  // A practised player's touch, worked out each frame once the page's test has asked for it.
  SmartPlayer advisor;
  bool adviceAsked = false, adviceHolds = false;
  bool windowFocus = true, pageVisible = true;
  SDL_Keycode releaseKey = SDLK_UNKNOWN;  // a key pressed from the page's keyboard, let go next frame
  Uint64 last = 0, wallStart = 0;
};

// The page's session once the game runs; null before.
void SetCurrentWebSession(WebSession* session);
WebSession* CurrentWebSession();

}  // namespace dropline
