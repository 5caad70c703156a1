/*
 * Routes key events to the pause menu while it is open and to the running game otherwise. Key
 * events mostly set flags: Frame merges the held ones into the game's one pointer hold and spends
 * the one-shot press after the game has stepped. Menu choices meet in Choose, and changed settings
 * leave through a hook that may be empty.
 */
#include "app/session/play_session.h"

#include <array>

#include "app/host/scene_query.h"
#include "game/sound_cues.h"

namespace dropline {

eng::Button* PrimaryButton(eng::Scene& scene) {
  static constexpr std::array<const char*, 3> kPrimary{"start", "continue", "retry"};
  // The word order decides, not the place in the scene: an enabled "continue" wins over an enabled
  // "retry".
  for (const char* word : kPrimary)
    for (eng::Button* b : ShownButtons(scene, word))
      if (b->Enabled()) return b;
  return nullptr;
}

PlaySession::PlaySession(eng::Game& game, AudioSettings settings, Hooks hooks)
    : game_(game), settings_(settings), hooks_(std::move(hooks)) {}

void PlaySession::KeyDown(Key key, bool typing) {
  if (menu_.IsOpen()) {
    switch (key) {
      case Key::Up: menu_.Move(-1); break;
      case Key::Down: menu_.Move(+1); break;
      case Key::Confirm:
      case Key::PadA: Choose(menu_.Selected()); break;
      case Key::Space:
        if (!typing) Choose(menu_.Selected());
        break;
      case Key::Back:
      case Key::PadB:
      case Key::PadStart: TogglePause(); break;
      case Key::ToggleSound: Choose(PauseMenu::Item::Sound); break;
    }
    return;
  }
  switch (key) {
    case Key::Confirm: pressPrimary_ = true; break;
    case Key::Space:
      if (typing) break;
      space_ = true;
      pressPrimary_ = true;
      break;
    case Key::PadA:
      padA_ = true;
      pressPrimary_ = true;
      break;
    case Key::Back:
    case Key::PadStart: TogglePause(); break;
    case Key::ToggleSound:
      if (!typing) Choose(PauseMenu::Item::Sound);
      break;
    case Key::Up:
    case Key::Down:
    case Key::PadB: break;
  }
}

void PlaySession::KeyUp(Key key) {
  // Releases count even while the menu is open, unlike presses, so a Space let go during a pause
  // is not still held on resuming.
  if (key == Key::Space) space_ = false;
  if (key == Key::PadA) padA_ = false;
}

void PlaySession::ReleaseAll() { pointer_ = space_ = padA_ = false; }

void PlaySession::Frame(float dt, bool alsoHeld) {
  if (menu_.IsOpen()) {
    // Paused: no frame at all, so the race clock, the physics and every routine stand still.
    pressPrimary_ = false;
    return;
  }
  // Letting go of the pad's A does not end the hold while Space is still down.
  game_.input().pointerHeld = pointer_ || space_ || padA_ || alsoHeld;
  game_.Frame(dt);
  // Looked up after the game's step, in the scene as that step left it. The request is dropped
  // even when no button is found, so an early Enter does not press one that appears later.
  if (pressPrimary_) {
    pressPrimary_ = false;
    if (eng::Button* b = PrimaryButton(game_.scene())) {
      Clicked();
      b->Click();
    }
  }
}

void PlaySession::Choose(PauseMenu::Item item) {
  menu_.Select(item);
  Clicked();
  switch (item) {
    case PauseMenu::Item::Resume: TogglePause(); break;
    case PauseMenu::Item::Sound: {
      AudioSettings next = settings_;
      next.sound = !next.sound;
      Change(next);
      break;
    }
    case PauseMenu::Item::Music: {
      AudioSettings next = settings_;
      next.music = !next.music;
      Change(next);
      break;
    }
    case PauseMenu::Item::Quit:
      if (hooks_.quit) hooks_.quit();
      break;
  }
}

void PlaySession::Clicked() { PlaySound(game_, sounds::kClick); }

void PlaySession::TogglePause() {
  if (menu_.IsOpen()) {
    menu_.Close();
    return;
  }
  menu_.Open();
  // Drops a press queued since the last frame, which would otherwise fire if the menu were closed
  // again before the next one.
  pressPrimary_ = false;
  // The game gets no frames to end the hiss itself.
  LoopSound(game_, sounds::kRopeHiss, false);
}

void PlaySession::Change(AudioSettings next) {
  // Equal settings stop here, so the hook runs only on a real change.
  if (next == settings_) return;
  settings_ = next;
  if (hooks_.settingsChanged) hooks_.settingsChanged(settings_);
}

}  // namespace dropline
