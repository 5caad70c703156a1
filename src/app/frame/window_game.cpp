/*
 * Builds and ends what a window plays. OpenSound comes before StartGame, which uses its sound flag
 * and settings; the session's settings hook leads back to ChangeSettings, which saves to the path
 * OpenSound stored.
 */
#include "app/frame/window_game.h"

#include <iostream>
#include <random>

namespace dropline {

bool ParseWindowPlayer(const std::string& text, BotKind& kind, std::ostream& err) {
  if (ParseBotKind(text, kind)) return true;
  err << "dropline: unknown player '" << text << "' (idle, hold, smart or random)\n";
  return false;
}

void WindowGame::OpenSound(const std::string& prefsPath, std::ostream& warn) {
  settingsPath_ = AudioSettingsPath(prefsPath);
  settings_ = LoadAudioSettings(settingsPath_, warn);
  sound_ = audio_.Open(settings_, warn);
}

bool WindowGame::StartGame(const PlayOptions& options, BotKind botKind, Start start, std::ostream& err) {
  HostOptions hostOptions;
  hostOptions.prefsPath = options.prefsPath;  // resolved by the command line (eng::ResolvePrefsPath)
  hostOptions.seed = options.seedSet ? options.seed : std::random_device{}();
  hostOptions.haptics = std::move(start.haptics);
  if (sound_) hostOptions.audio = audio_.MakeService();
  // Read out before hostOptions is moved from; the bot gets the same seed as the host.
  const uint64_t botSeed = hostOptions.seed;
  host_ = CreateHost(std::move(hostOptions), err);
  if (!host_ || !host_->game) {
    err << "dropline: the game could not start\n";
    return false;
  }
  PlaySession::Hooks hooks;
  hooks.quit = std::move(start.quit);
  // Captures this, so the WindowGame must stay in place while the session can call the hook.
  hooks.settingsChanged = [this, saved = std::move(start.settingsSaved)](const AudioSettings& next) {
    ChangeSettings(next, saved);
  };
  session_ = std::make_unique<PlaySession>(*host_->game, settings_, std::move(hooks));
  bot_ = std::make_unique<Bot>(botKind, options.name, botSeed);
  return true;
}

void WindowGame::ChangeSettings(const AudioSettings& next, const std::function<void()>& saved) {
  audio_.Apply(next);
  // The new settings are already applied if the write fails; only the saved callback is skipped.
  if (SaveAudioSettings(settingsPath_, next, std::cerr) && saved) saved();
}

void WindowGame::EndGame() {
  // Reverse of the order of creation, since the session was built on the host's game.
  bot_.reset();
  session_.reset();
  host_.reset();
}

}  // namespace dropline
