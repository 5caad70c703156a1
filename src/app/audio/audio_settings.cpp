/*
 * Maps the three sound settings to a small JSON file and back. The file's path is derived from the
 * preference store's path, and an empty path stands for a store in memory: loading then yields the
 * defaults and saving succeeds without touching the disk. Loading accepts the text as a whole or
 * not at all, and saving replaces the file in one step. Failures end in a line on the caller's
 * stream and a fallback, not an exception for the caller to catch.
 */
#include "app/audio/audio_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace dropline {

namespace fs = std::filesystem;

std::string AudioSettingsPath(const std::string& storePath) {
  if (storePath.empty()) return {};
  return (fs::path(storePath).parent_path() / "settings.json").string();
}

namespace {

// Fields collect in a local copy that reaches out only at the end, so a wrong type in the last one
// leaves out untouched. Unknown keys are ignored.
bool Parse(const std::string& text, AudioSettings& out) {
  // The final false turns off exceptions: bad syntax, or an empty file, comes back as a discarded
  // value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  AudioSettings s;
  if (j.contains("sound")) {
    if (!j["sound"].is_boolean()) return false;
    s.sound = j["sound"].get<bool>();
  }
  if (j.contains("music")) {
    if (!j["music"].is_boolean()) return false;
    s.music = j["music"].get<bool>();
  }
  if (j.contains("volume")) {
    if (!j["volume"].is_number()) return false;
    const double v = j["volume"].get<double>();
    if (!std::isfinite(v)) return false;
    // Out-of-range volumes are pulled in, not refused: 1.7 loads as 1, -3 as 0.
    s.volume = static_cast<float>(std::clamp(v, 0.0, 1.0));
  }
  out = s;
  return true;
}

}  // namespace

AudioSettings LoadAudioSettings(const std::string& path, std::ostream& warn) {
  if (path.empty()) return {};
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  AudioSettings s;
  if (!in || !Parse(text.str(), s)) {
    warn << "dropline: ignoring the unreadable sound settings in " << path << "; using the defaults\n";
    return {};
  }
  return s;
}

bool SaveAudioSettings(const std::string& path, const AudioSettings& settings, std::ostream& warn) {
  if (path.empty()) return true;
  const nlohmann::json j{{"sound", settings.sound}, {"music", settings.music}, {"volume", settings.volume}};
  const std::string tmp = path + ".tmp";
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    // Flushing here brings out errors still hidden in the buffer, such as a full disk, before the
    // rename can replace the good file.
    out.flush();
    if (!out) {
      warn << "dropline: cannot write the sound settings to " << path << '\n';
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    warn << "dropline: cannot write the sound settings to " << path << ": " << ec.message() << '\n';
    // This reuses ec, so the message above has to be written first.
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace dropline
