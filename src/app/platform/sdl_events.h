#pragma once
// SDL's events as the frame's input, on both platforms: the left button of a real mouse (a
// touch's mouse copy only serves the UI), fingers, the game's keys and a pad's buttons.
#include <SDL.h>

#include "app/frame/frame_input.h"

namespace dropline {

// Dear ImGui's view of the event: presses, typing, the mouse's position.
void ForwardToUi(const SDL_Event& e);

// Hands an input event to the frame's rules; other events are left alone.
void FeedInput(const SDL_Event& e, FrameInput& input);

// Drains SDL's queue. Each event goes to Dear ImGui, then to `own` (what the window answers
// itself; true when it took the event), else to the frame's input. True when there was any.
template <typename Own>
bool PollEvents(FrameInput& input, Own&& own) {
  SDL_Event e;
  bool hadEvent = false;
  while (SDL_PollEvent(&e)) {
    hadEvent = true;
    ForwardToUi(e);
    if (!own(e)) FeedInput(e, input);
  }
  return hadEvent;
}

}  // namespace dropline
