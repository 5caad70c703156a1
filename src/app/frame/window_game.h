#pragma once
// What a window plays, made the same way on the desktop and in the browser: the sound device with
// the settings file beside the store, the host with its game, the play session and the bot.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/audio/audio_device.h"
#include "app/audio/audio_settings.h"
#include "app/cli/cli.h"
#include "app/host/host.h"
#include "app/session/play_session.h"
#include "app/sim/bot.h"
#include "engine/services/haptics.h"

namespace dropline {

// The bot a window's --player names; false, with a line on `err`, for a name it does not know.
bool ParseWindowPlayer(const std::string& text, BotKind& kind, std::ostream& err);

class WindowGame {
 public:
  // Reads the sound settings and opens the device, which starts making the sounds.
  void OpenSound(const std::string& prefsPath, std::ostream& warn);

  struct Start {
    std::unique_ptr<eng::Haptics> haptics;
    std::function<void()> quit;           // the window's own way out, for Quit in the pause menu
    std::function<void()> settingsSaved;  // after the sound settings file was written
  };
  // Builds the host and its game, the session and the bot; false, with a line on `err`, when the
  // game cannot start.
  bool StartGame(const PlayOptions& options, BotKind botKind, Start start, std::ostream& err);
  // Ends the game before the window goes: its last writes are made now.
  void EndGame();

  eng::Game& Game() { return *host_->game; }
  Host& GetHost() { return *host_; }
  PlaySession& Session() { return *session_; }
  Bot& GetBot() { return *bot_; }

 private:
  void ChangeSettings(const AudioSettings& next, const std::function<void()>& saved);

  // Declared before the host: the game's audio service posts into the device's mixer.
  AudioDevice audio_;
  bool sound_ = false;
  std::string settingsPath_;
  AudioSettings settings_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<PlaySession> session_;
  std::unique_ptr<Bot> bot_;
};

}  // namespace dropline
