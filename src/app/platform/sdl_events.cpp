/*
 * Turns one SDL event into at most one call on the frame's input; keys and buttons that KeyOf or
 * PadKeyOf don't map are dropped.
 */
#include "app/platform/sdl_events.h"

#include <optional>

#include "app/platform/sdl_keys.h"
#include "app/ui/ui_draw.h"
#include "backends/imgui_impl_sdl.h"

namespace dropline {

void ForwardToUi(const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); }

void FeedInput(const SDL_Event& e, FrameInput& input) {
  const eng::Vec2 win = input.Window();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as a mouse press; without this test one tap would count as
      // both mouse and finger.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input.MouseDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) input.MouseUp();
      break;
    // SDL gives finger positions as fractions of the window: 0.5 across a 540-wide one becomes
    // 270, matching the mouse's units.
    case SDL_FINGERDOWN: input.FingerDown(e.tfinger.fingerId, {e.tfinger.x * win.x, e.tfinger.y * win.y}); break;
    case SDL_FINGERUP: input.FingerUp(e.tfinger.fingerId); break;
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so a held key is one press.
      if (std::optional<Key> key = KeyOf(e.key.keysym.sym); key && !e.key.repeat)
        input.KeyDown(*key, UiDrawer::Typing());
      break;
    case SDL_KEYUP:
      if (std::optional<Key> key = KeyOf(e.key.keysym.sym)) input.KeyUp(*key);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (std::optional<Key> key = PadKeyOf(e.cbutton.button)) input.KeyDown(*key);
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (std::optional<Key> key = PadKeyOf(e.cbutton.button)) input.KeyUp(*key);
      break;
    default: break;
  }
}

}  // namespace dropline
