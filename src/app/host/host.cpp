/*
 * Assembles a host in dependency order: the store, the services, the game that uses them, then the
 * content and the boot scene. Services supplied by the caller are moved in and missing ones get
 * defaults, except audio, which stays null.
 */
#include "app/host/host.h"

#include <string>

#include "content/content.h"
#include "engine/services/local_analytics.h"
#include "game/shell/app_version.h"

namespace dropline {

std::unique_ptr<Host> CreateHost(HostOptions options, std::ostream& warn) {
  auto host = std::make_unique<Host>();
  if (options.prefsPath.empty()) host->prefs = std::make_unique<eng::MemoryPrefsStore>();
  else host->prefs = eng::OpenPrefsStore(options.prefsPath, warn);

  host->haptics = options.haptics ? std::move(options.haptics) : std::make_unique<eng::RecordingHaptics>();
  // The stand-in keeps its lines beside the store; a store in memory leaves them in memory too.
  host->analytics = options.analytics
                        ? std::move(options.analytics)
                        : std::make_unique<eng::LocalAnalytics>(eng::LocalAnalytics::PathBeside(options.prefsPath),
                                                                std::string(AppVersion::fullVersion));

  host->audio = std::move(options.audio);  // none: silent

  eng::GameConfig config;
  config.seed = options.seed;
  config.fixedStep = options.fixedStep;
  // The game gets raw pointers while the host owns the objects. Host declares `game` last, so it
  // is destroyed first, before anything it points to.
  host->game = std::make_unique<eng::Game>(
      config, eng::Services{host->prefs.get(), host->haptics.get(), host->analytics.get(), host->audio.get()});

  content::Install(*host->game);
  host->game->LoadSceneNow(content::kBootScene);
  return host;
}

}  // namespace dropline
