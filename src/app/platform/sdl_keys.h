#pragma once
// The keys and pad buttons the play session understands, as SDL names them; the desktop and
// the browser window read them the same way.
#include <SDL.h>

#include <optional>

#include "app/session/play_session.h"

namespace dropline {

inline std::optional<Key> KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Confirm;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Back;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_m: return Key::ToggleSound;
    default: return std::nullopt;
  }
}

inline std::optional<Key> PadKeyOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    default: return std::nullopt;
  }
}

}  // namespace dropline
