#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Flat key-value store: each key holds a signed 32-bit integer or a text. Text is kept as raw
// bytes; nothing here validates or rewrites UTF-8.
class PrefsStore {
 public:
  enum class Type { Int, Text };
  struct Entry {
    std::string key;
    Type type;
    int32_t intValue = 0;
    std::string text;
  };

  virtual ~PrefsStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  // Absent or text-typed key -> def.
  virtual int32_t GetInt(const std::string& key, int32_t def = 0) const = 0;
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  // Absent or int-typed key -> def.
  virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;                    // for the `prefs reset` tool only
  virtual std::vector<Entry> Entries() const = 0;  // sorted by key (bytewise)
};

class MemoryPrefsStore final : public PrefsStore {
 public:
  bool HasKey(const std::string& key) const override;
  int32_t GetInt(const std::string& key, int32_t def = 0) const override;
  void SetInt(const std::string& key, int32_t value) override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> Entries() const override;

 private:
  std::map<std::string, Entry> entries_;
};

// SQLite file with one table prefs(key TEXT PRIMARY KEY, type 'int'|'text', value). Every
// set or delete is its own transaction with synchronous=FULL, so it is on disk when the call
// returns and a crash leaves each key at its old or its new value. Reads go to the database
// (no cache), so a change made by another process, such as `dropline prefs set`, is seen at
// once. A write that fails (disk full, store locked for too long) prints one line on stderr.
// Created only through OpenPrefsStore.
class SqlitePrefsStore final : public PrefsStore {
 public:
  struct Impl;
  explicit SqlitePrefsStore(std::unique_ptr<Impl> impl);
  ~SqlitePrefsStore() override;

  bool HasKey(const std::string& key) const override;
  int32_t GetInt(const std::string& key, int32_t def = 0) const override;
  void SetInt(const std::string& key, int32_t value) override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> Entries() const override;

 private:
  std::unique_ptr<Impl> impl_;
};

// Opens the store at path, creating its parent folders. A file that is not a readable store
// (with its journal, if any) is renamed to "<path>.corrupt-<unix time>", one warning line goes
// to warn, and a fresh store starts there. If the location cannot be written, the result is a
// MemoryPrefsStore holding whatever the file could still be read for, and one warning line
// says progress is kept in memory only.
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::string& path, std::ostream& warn);

// cliPath if non-empty, else $DROPLINE_PREFS, else $XDG_DATA_HOME/dropline/prefs.sqlite3
// (an XDG_DATA_HOME that is not absolute is ignored), else ~/.local/share/dropline/prefs.sqlite3.
std::string ResolvePrefsPath(const std::string& cliPath, const char* envVar, const std::string& appFolder);

}  // namespace eng
