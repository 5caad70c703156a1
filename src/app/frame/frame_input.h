#pragma once
// The input rules both windows share. A press on a shown button or text field belongs to the UI;
// any other press of the mouse or a finger holds, until its release. Focus lost lets go of
// everything held, since the releases are not seen once focus has gone. The platform turns its
// events into these calls; tests make the same calls with no display.
#include <cstdint>
#include <vector>

#include "app/session/play_session.h"
#include "engine/core/game.h"
#include "engine/core/math.h"

namespace dropline {

class FrameInput {
 public:
  FrameInput(eng::Game& game, PlaySession& session) : game_(game), session_(session) {}

  // The window's size in points this frame, which presses are placed in.
  void SetWindow(eng::Vec2 window) { window_ = window; }
  eng::Vec2 Window() const { return window_; }

  // `at`: where the press is, in window points. A touch's copy as a mouse press is no mouse.
  void MouseDown(eng::Vec2 at);
  void MouseUp() { mouse_ = false; }
  void FingerDown(int64_t finger, eng::Vec2 at);
  void FingerUp(int64_t finger);
  // `typing`: a text field has the keyboard.
  void KeyDown(Key key, bool typing = false) { session_.KeyDown(key, typing); }
  void KeyUp(Key key) { session_.KeyUp(key); }
  // Any mouse button or finger held outside the UI.
  bool Held() const { return mouse_ || !fingers_.empty(); }

  // Whether the game has focus now; losing it lets go of everything held. True when the game's
  // focus changed.
  bool SetFocus(bool focused);
  // Every way out of the game: the focus loss first, if the game still has focus.
  void Quit();

 private:
  eng::Game& game_;
  PlaySession& session_;
  eng::Vec2 window_{};
  bool mouse_ = false;
  std::vector<int64_t> fingers_;
  bool focused_ = true;
};

}  // namespace dropline
