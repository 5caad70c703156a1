#pragma once
// What keys and buttons do while the game runs in a window, apart from the window itself:
// the hold, the primary button of the menu on show, the pause menu and the sound toggle. The
// window turns its events into these calls; tests make the same calls with no display.
#include <functional>
#include <iosfwd>

#include "app/audio/audio_settings.h"
#include "app/session/pause_menu.h"
#include "engine/core/game.h"
#include "engine/ui/ui.h"

namespace dropline {

enum class Key {
  Confirm,  // Enter
  Space,    // holds; presses the primary button when one is shown
  Back,     // Esc: opens or closes the pause menu
  Up,
  Down,
  ToggleSound,  // M
  PadA,         // a gamepad's A: as Space
  PadB,         // closes the pause menu
  PadStart,     // as Back
};

// The shown, enabled button that Enter presses: Start, Continue or Retry, in that order of
// preference; null when none is on screen.
eng::Button* PrimaryButton(eng::Scene& scene);

class PlaySession {
 public:
  struct Hooks {
    std::function<void()> quit;                                 // the window's own quit path
    std::function<void(const AudioSettings&)> settingsChanged;  // apply and save
  };

  PlaySession(eng::Game& game, AudioSettings settings, Hooks hooks);

  // `typing`: a text field has the keyboard, so Space is a character and not a hold.
  void KeyDown(Key key, bool typing = false);
  void KeyUp(Key key);
  // Mouse or touch held on the game (not on a button).
  void SetPointer(bool held) { pointer_ = held; }
  // Focus gone: nothing held stays held, since its release will not be seen.
  void ReleaseAll();

  // One frame: feeds the hold, runs the game unless paused, then presses what the keys asked.
  // `alsoHeld` is a hold from elsewhere (the bot).
  void Frame(float dt, bool alsoHeld = false);

  bool Paused() const { return menu_.IsOpen(); }
  const PauseMenu& Menu() const { return menu_; }
  // A pause menu entry chosen by pointer or keys.
  void Choose(PauseMenu::Item item);
  const AudioSettings& Settings() const { return settings_; }
  // A press of any button, by key or pointer: its click sound.
  void Clicked();

 private:
  void TogglePause();
  void Change(AudioSettings next);

  eng::Game& game_;
  AudioSettings settings_;
  Hooks hooks_;
  PauseMenu menu_;
  bool pointer_ = false, space_ = false, padA_ = false;
  bool pressPrimary_ = false;
};

}  // namespace dropline
