/*
 * Keeps preferences in an ordered map, one typed entry per key, and works out where the store file
 * lies. A setter replaces the whole entry, type included, so a getter of the other type then
 * returns its default.
 */
#include "engine/services/prefs_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace eng {

// ---------------------------------------------------------------- memory store

bool MemoryPrefsStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }

int32_t MemoryPrefsStore::GetInt(const std::string& key, int32_t def) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.type == Type::Int ? it->second.intValue : def;
}

void MemoryPrefsStore::SetInt(const std::string& key, int32_t value) {
  entries_[key] = Entry{key, Type::Int, value, {}};
}

std::string MemoryPrefsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.type == Type::Text ? it->second.text : def;
}

void MemoryPrefsStore::SetString(const std::string& key, const std::string& value) {
  entries_[key] = Entry{key, Type::Text, 0, value};
}

void MemoryPrefsStore::DeleteKey(const std::string& key) { entries_.erase(key); }

void MemoryPrefsStore::DeleteAll() { entries_.clear(); }

std::vector<PrefsStore::Entry> MemoryPrefsStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(entries_.size());
  // std::string compares its characters as unsigned bytes, so the map already walks in the
  // bytewise key order that callers are promised.
  for (const auto& [key, entry] : entries_) out.push_back(entry);
  return out;
}

std::string ResolvePrefsPath(const std::string& cliPath, const char* envVar, const std::string& appFolder) {
  if (!cliPath.empty()) return cliPath;
  // Used whole, as a file path without appFolder; a null envVar skips this step, and a variable
  // set to nothing counts as unset.
  if (const char* env = envVar ? std::getenv(envVar) : nullptr; env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::string(xdg) + "/" + appFolder + "/prefs.sqlite3";
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    // With HOME unset or empty, the user's password entry gives the folder.
    home = pw->pw_dir;
  } else {
    // Relative, so the store lands in the working directory.
    return "prefs.sqlite3";
  }
  return home + "/.local/share/" + appFolder + "/prefs.sqlite3";
}

}  // namespace eng
