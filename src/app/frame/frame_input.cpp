/*
 * Keeps track of presses that began outside the UI and passes real focus changes on to the game.
 */
#include "app/frame/frame_input.h"

#include <algorithm>

#include "app/host/quit.h"
#include "app/ui/ui_hit.h"

namespace dropline {

void FrameInput::MouseDown(eng::Vec2 at) {
  if (!UiTakesPress(game_.scene(), window_, at)) mouse_ = true;
}

void FrameInput::FingerDown(int64_t finger, eng::Vec2 at) {
  if (UiTakesPress(game_.scene(), window_, at)) return;
  if (std::find(fingers_.begin(), fingers_.end(), finger) == fingers_.end()) fingers_.push_back(finger);
}

void FrameInput::FingerUp(int64_t finger) { std::erase(fingers_, finger); }

bool FrameInput::SetFocus(bool focused) {
  if (!focused) {
    // Done even if focus was already lost, so a press that arrived in between is dropped too; the
    // game hears only of changes.
    mouse_ = false;
    fingers_.clear();
    session_.ReleaseAll();
  }
  if (focused == focused_) return false;
  focused_ = focused;
  game_.SetFocus(focused);
  return true;
}

void FrameInput::Quit() { LoseFocusToQuit(game_, focused_); }

}  // namespace dropline
