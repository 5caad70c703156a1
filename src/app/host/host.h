#pragma once
// Everything a running Dropline needs: the store, the services and the game with its scenes.
// Used by the window, the simulator and the tests alike.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/core/game.h"
#include "engine/services/analytics.h"
#include "engine/services/audio.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs_store.h"

namespace dropline {

struct HostOptions {
  std::string prefsPath;  // resolved store path; empty: an in-memory store
  uint64_t seed = 1;
  float fixedStep = 0.02f;
  std::unique_ptr<eng::Haptics> haptics;      // default: recording haptics
  std::unique_ptr<eng::Analytics> analytics;  // default: the local stand-in beside the store
  std::unique_ptr<eng::Audio> audio;          // default: none, the game is silent
};

struct Host {
  std::unique_ptr<eng::PrefsStore> prefs;
  std::unique_ptr<eng::Haptics> haptics;
  std::unique_ptr<eng::Analytics> analytics;
  std::unique_ptr<eng::Audio> audio;
  std::unique_ptr<eng::Game> game;
};

// Builds the host, registers the boot and race scenes and loads the boot scene (0).
// Warnings about the store go to `warn`.
std::unique_ptr<Host> CreateHost(HostOptions options, std::ostream& warn);

}  // namespace dropline
