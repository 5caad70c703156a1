#pragma once
// Sound settings, kept in a small JSON file beside the preference store: the store's keys are
// the game's, and these are the player's machine's.
#include <iosfwd>
#include <string>

namespace dropline {

struct AudioSettings {
  bool sound = true;
  bool music = true;
  float volume = 0.8f;  // 0 to 1
  bool operator==(const AudioSettings&) const = default;
};

// "settings.json" in the store's folder; empty for a store in memory (nothing is written).
std::string AudioSettingsPath(const std::string& storePath);

// The file's settings. No file: the defaults, quietly. A file that cannot be read or parsed,
// or holds wrong types: the defaults and one warning line on `warn`. Fields it lacks keep
// their defaults.
AudioSettings LoadAudioSettings(const std::string& path, std::ostream& warn);

// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
// False, with one warning, when it cannot.
bool SaveAudioSettings(const std::string& path, const AudioSettings& settings, std::ostream& warn);

}  // namespace dropline
