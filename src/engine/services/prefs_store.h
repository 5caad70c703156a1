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

  // Writes made while a Batch lives commit together, in one transaction, when the outermost
  // Batch ends: a crash leaves all of them or none. Reads inside see the writes at once.
  class Batch {
   public:
    explicit Batch(PrefsStore& store) : store_(store) { store_.BeginBatch(); }
    ~Batch() { store_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PrefsStore& store_;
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

  // Called once per frame by the game loop: takes in what another process committed.
  virtual void Refresh() {}
  // Saves whatever is still waiting; true when nothing is left unsaved. why gets the reason.
  virtual bool Flush(std::string* why = nullptr) {
    (void)why;
    return true;
  }
  // True when another process keeps its progress in this store, so this one plays from memory.
  virtual bool HeldByAnotherProcess() const { return false; }

 protected:
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

class MemoryPrefsStore : public PrefsStore {
 public:
  bool HasKey(const std::string& key) const override;
  int32_t GetInt(const std::string& key, int32_t def = 0) const override;
  void SetInt(const std::string& key, int32_t value) override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> Entries() const override;
  bool HeldByAnotherProcess() const override { return heldElsewhere_; }

  void Put(Entry entry) { entries_[entry.key] = std::move(entry); }
  void MarkHeldByAnotherProcess() { heldElsewhere_ = true; }

 private:
  std::map<std::string, Entry> entries_;
  bool heldElsewhere_ = false;
};

// The SQLite store: one table prefs(key TEXT PRIMARY KEY, type 'int'|'text', value). Reads come
// from a mirror loaded at open and taken in again when another process has committed (checked by
// Refresh), so no read touches the file. Every write outside a Batch, and every Batch, is one
// transaction with synchronous=FULL, on disk when the call returns (the game's connection commits
// through the write-ahead log; the file is left in the rollback journal's format). A write that cannot get the
// lock in time stays queued in memory (reads see it), is retried at the next write and at
// destruction, and one line on stderr says so. Created only through OpenPrefsStore and
// OpenPrefsForTool.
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
  void Refresh() override;
  bool Flush(std::string* why = nullptr) override;

 protected:
  void BeginBatch() override;
  void EndBatch() override;

 private:
  void Write(const std::string& key, const Entry* value);
  std::unique_ptr<Impl> impl_;
};

// How the game opens its store (OpenPrefsStore).
struct PrefsOpenOptions {
  // Longest the writes of one frame (from one Refresh to the next) wait, in all, for another
  // program's lock before they stay queued in memory.
  int writeWaitMs = 12;
  // How long opening waits for another program's lock before the run plays from memory.
  int openWaitMs = 2000;
  // Refresh looks for other processes' commits at most this often (wall clock).
  int refreshIntervalMs = 10;
  // Take the store for this process; a store another game process holds is played from memory.
  bool claim = true;
  // A tool saves with its own Flush, reports a failure itself and retries nothing at exit: what
  // it could not save is dropped, so that "nothing was saved" stays true.
  bool forTool = false;
};

// Opens the store at path for the game, creating its parent folders. It is read once into an
// in-memory mirror that every read uses. A file that is not a readable store of the right shape
// (with its journal, if any) is renamed to "<path>.corrupt-<unix time>", one warning line goes to
// warn, and a fresh store starts there. If the location cannot be written, or another program
// keeps it locked, the result is a MemoryPrefsStore holding whatever the file could still be read
// for, and one warning line says progress is kept in memory only.
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::string& path, std::ostream& warn);
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::string& path, std::ostream& warn,
                                           const PrefsOpenOptions& options);

// How tools open a store: nothing is ever moved aside, and looking creates nothing.
struct ToolOpen {
  enum class Status { Ok, Missing, Locked, NotAStore, Failed };
  Status status = Status::Failed;
  std::unique_ptr<PrefsStore> store;  // set for Ok (and an empty one for Missing)
  std::string reason;
};
// edit false: read-only, a missing file is Missing. edit true: writes allowed, a missing file is
// created only when create is set. lockWaitMs: how long to wait for another program's lock.
ToolOpen OpenPrefsForTool(const std::string& path, bool edit, bool create, int lockWaitMs = 1000);

// cliPath if non-empty, else $DROPLINE_PREFS, else $XDG_DATA_HOME/dropline/prefs.sqlite3
// (an XDG_DATA_HOME that is not absolute is ignored), else ~/.local/share/dropline/prefs.sqlite3.
std::string ResolvePrefsPath(const std::string& cliPath, const char* envVar, const std::string& appFolder);

}  // namespace eng
