#pragma once
// What a store may hold once the game has written to it: under each key, only values of the
// key's own type that the game itself writes. The allowed level hashes, textures and flags
// come from the game's content, so retuning the course does not break the rules.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/host.h"
#include "content/content.h"
#include "engine/services/prefs_store.h"
#include "game/hud/race_hud.h"
#include "game/level/level_name_hash.h"
#include "game/prefs_keys.h"

namespace e2e {

using Entry = eng::PrefsStore::Entry;
using Type = eng::PrefsStore::Type;

inline bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    uint32_t cp = 0, min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;  // a sequence cut short
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// A short printable form of an entry for failure messages (a 100 kB name stays readable).
inline std::string Describe(const Entry& e) {
  std::ostringstream s;
  s << e.key << '=';
  if (e.type == Type::Int) {
    s << e.intValue;
    return s.str();
  }
  s << "text(" << e.text.size() << " bytes) \"";
  for (size_t i = 0; i < e.text.size() && i < 24; ++i) {
    const auto c = static_cast<unsigned char>(e.text[i]);
    if (c >= 0x20 && c < 0x7F) s << e.text[i];
    else s << "\\x" << std::hex << static_cast<int>(c) << std::dec;
  }
  s << (e.text.size() > 24 ? "...\"" : "\"");
  return s.str();
}

struct StoreRules {
  std::array<std::vector<std::string>, 5> levelNames;
  std::set<int32_t> levelHashes;  // 0 (none) and the hash of every level name
  int textureCount = 0;
  int flagCount = 0;

  static StoreRules FromContent() {
    std::ostringstream warn;
    auto host = dropline::CreateHost(dropline::HostOptions{}, warn);
    const dropline::content::Library& lib = dropline::content::Build(*host->game);
    StoreRules r;
    r.levelNames = lib.levelNames;
    r.levelHashes.insert(0);
    for (const auto& season : lib.levelNames)
      for (const std::string& name : season) r.levelHashes.insert(dropline::LevelNameHash(std::string_view{name}));
    r.textureCount = static_cast<int>(lib.courseTextures.size());
    r.flagCount = static_cast<int>(dropline::kCountryCodes.size());
    return r;
  }

  // Why the game cannot have written e, or "" when it can. A place key never holds the name the
  // player raced under.
  std::string Problem(const Entry& e, const std::optional<std::string>& playerName = std::nullopt) const {
    namespace k = dropline::keys;
    const k::KeyInfo* info = k::FindKey(e.key);
    if (!info) return "a key the game does not use: " + Describe(e);
    if (e.type != info->type)
      return (e.type == Type::Int ? "an integer under a text key: " : "text under an integer key: ") + Describe(e);
    const std::string_view key = e.key;
    if (e.type == Type::Int) {
      const int32_t v = e.intValue;
      auto in = [v](int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
      bool ok = false;
      if (key == k::kSeason) ok = in(10001, 60001) && v % 10000 == 1;
      else if (key == k::kLastLevel || key == k::kLevelBefore) ok = levelHashes.count(v) != 0;
      else if (key == k::kStage) ok = in(1, 3);
      else if (key == k::kShowFirstMenu) ok = in(0, 1);
      else if (key == k::kCourseTexture) ok = in(0, textureCount - 1);
      else ok = in(0, flagCount - 1);  // the three flag numbers
      return ok ? "" : "a value the game never writes: " + Describe(e);
    }
    if (e.text.empty()) return "an empty name: " + Describe(e);
    if (!IsUtf8(e.text)) return "a name that is not UTF-8: " + Describe(e);
    const bool place = key == k::kFirstPlace || key == k::kSecondPlace || key == k::kThirdPlace;
    if (place && playerName && e.text == *playerName) return "the player's own name under a place key: " + Describe(e);
    return "";
  }
};

// The store as a sim record shows it ("prefs": key -> integer or text).
inline std::vector<Entry> FromSnapshot(const nlohmann::json& prefs) {
  std::vector<Entry> out;
  for (auto it = prefs.begin(); it != prefs.end(); ++it) {
    if (it->is_number_integer()) out.push_back(Entry{it.key(), Type::Int, it->get<int32_t>(), {}});
    else out.push_back(Entry{it.key(), Type::Text, 0, it->get<std::string>()});
  }
  return out;
}

// The name the player raced under, as the store keeps it.
inline std::optional<std::string> PlayerName(const std::vector<Entry>& entries) {
  for (const Entry& e : entries)
    if (e.key == dropline::keys::kPlayerName && e.type == Type::Text) return e.text;
  return std::nullopt;
}

}  // namespace e2e
