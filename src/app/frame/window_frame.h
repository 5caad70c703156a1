#pragma once
// One frame of the game in a window, the same on the desktop and in the browser. The pointer and
// the bot feed the hold and the play session runs the game; then, when the redraw policy says so,
// the scene, the game's UI and the pause menu are drawn, and a button pressed in it is clicked.
// Around it the platform adapter opens the window, feeds its events in, shows what was drawn and
// paces the frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/frame/frame_input.h"
#include "app/frame/frame_stats.h"
#include "app/frame/frame_surface.h"
#include "app/frame/redraw_policy.h"
#include "app/frame/window_drawing.h"
#include "app/session/play_session.h"
#include "app/sim/bot.h"
#include "app/ui/ui_facts.h"
#include "engine/core/game.h"

namespace dropline {

class WindowFrame {
 public:
  // `bot`: plays in the person's stead; null when nobody does. `glName` names the GL flavour in
  // a failure message.
  WindowFrame(eng::Game& game, PlaySession& session, WindowDrawing& drawing, FrameSurface& surface, Bot* bot,
              const char* glName);

  // First in each frame: the window's size for this frame's presses and drawing.
  void Begin();
  eng::Vec2 Window() const { return input_.Window(); }
  FrameInput& Input() { return input_; }

  // Who holds the pointer, the bot's wish, then one game frame (none while paused).
  void Simulate(float dt);

  enum class Drawn { Skipped, Drawn, Failed };
  // Draws the frame when it is due, or when `force`d; presses the button clicked in it. An idle
  // frame compiles the scene's shaders once the first frame is shown. Failed: they cannot be.
  Drawn Draw(bool hadEvent, bool force = false);

  // A frame that was shown: its simulation and its drawing time, in milliseconds.
  void Count(double simMs, double renderMs) { stats_.Add(simMs, renderMs); }
  size_t FramesShown() const { return stats_.Count(); }
  const FrameStats& Stats() const { return stats_; }

 private:
  bool SceneReady();
  eng::Button* DrawUi(int width, int height);

  eng::Game& game_;
  PlaySession& session_;
  WindowDrawing& drawing_;
  FrameSurface& surface_;
  Bot* bot_;
  const char* glName_;
  FrameInput input_;
  FrameStats stats_;
  UiInspector uiInspector_;
  RedrawPolicy redraw_;
};

// Compiles the scene's shaders; false, with the reason on stderr, when the context cannot.
bool CompileScene(SceneRenderer& renderer, const char* glName);

}  // namespace dropline
