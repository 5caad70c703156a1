#pragma once
// Typed reads of the preference store that tell an absent key from one holding the other type.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/services/prefs_store.h"

namespace dropline::stored {

// The integer under key; none when absent or when the key holds text.
inline std::optional<int32_t> Int(const eng::PrefsStore& prefs, const char* key) {
  if (!prefs.HasKey(key)) return std::nullopt;
  const int32_t v = prefs.GetInt(key, 0);
  if (v == 0 && prefs.GetInt(key, 1) != 0) return std::nullopt;  // text: the default came back
  return v;
}

// The text under key; none when absent or when the key holds an integer.
inline std::optional<std::string> Text(const eng::PrefsStore& prefs, const char* key) {
  if (!prefs.HasKey(key)) return std::nullopt;
  std::string v = prefs.GetString(key, "");
  if (v.empty() && !prefs.GetString(key, "-").empty()) return std::nullopt;
  return v;
}

}  // namespace dropline::stored
