#include "engine/services/prefs_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>

namespace eng {

namespace fs = std::filesystem;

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
  for (const auto& [key, entry] : entries_) out.push_back(entry);
  return out;
}

// ---------------------------------------------------------------- SQLite store

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL)"
    " WITHOUT ROWID";

// Resets a shared prepared statement however the call using it ends.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// A row is decoded strictly; a row this code did not write (unknown type, integer out of
// range) reads as absent rather than as a guess.
std::optional<PrefsStore::Entry> DecodeRow(sqlite3_stmt* stmt, int typeCol, std::string key) {
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, typeCol));
  if (type == nullptr) return std::nullopt;
  const int valueCol = typeCol + 1;
  const int storage = sqlite3_column_type(stmt, valueCol);
  const std::string_view typeName(type);
  if (typeName == "int" && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, valueCol);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return PrefsStore::Entry{std::move(key), PrefsStore::Type::Int, static_cast<int32_t>(v), {}};
  }
  if (typeName == "text" && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
    // Read as a blob so that SQLite hands the bytes back exactly as stored.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, valueCol));
    const int size = sqlite3_column_bytes(stmt, valueCol);
    return PrefsStore::Entry{std::move(key), PrefsStore::Type::Text, 0,
                             bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string()};
  }
  return std::nullopt;
}

enum class Outcome { Ok, NotAStore, NotWritable };

bool IsWriteProblem(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM: return true;
    default: return false;
  }
}

}  // namespace

struct SqlitePrefsStore::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* all = nullptr;

  ~Impl() {
    for (sqlite3_stmt* s : {get, put, del, delAll, all}) sqlite3_finalize(s);
    sqlite3_close(db);
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  void Report(const char* what, const std::string& key) const {
    std::cerr << "warning: preference store " << path << ": could not " << what << " \"" << key << "\": " << Error()
              << '\n';
  }

  std::optional<Entry> Lookup(const std::string& key) const {
    StmtUse use(get);
    BindText(get, 1, key);
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) return DecodeRow(get, 0, key);
    if (rc != SQLITE_DONE) Report("read", key);
    return std::nullopt;
  }

  void Put(const std::string& key, const char* type, const int32_t* number, const std::string* text) {
    StmtUse use(put);
    BindText(put, 1, key);
    sqlite3_bind_text(put, 2, type, -1, SQLITE_STATIC);
    if (number) sqlite3_bind_int(put, 3, *number);
    if (text) BindText(put, 3, *text);
    if (sqlite3_step(put) != SQLITE_DONE) Report("save", key);
  }
};

SqlitePrefsStore::SqlitePrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqlitePrefsStore::~SqlitePrefsStore() = default;

bool SqlitePrefsStore::HasKey(const std::string& key) const { return impl_->Lookup(key).has_value(); }

int32_t SqlitePrefsStore::GetInt(const std::string& key, int32_t def) const {
  auto entry = impl_->Lookup(key);
  return entry && entry->type == Type::Int ? entry->intValue : def;
}

void SqlitePrefsStore::SetInt(const std::string& key, int32_t value) { impl_->Put(key, "int", &value, nullptr); }

std::string SqlitePrefsStore::GetString(const std::string& key, const std::string& def) const {
  auto entry = impl_->Lookup(key);
  return entry && entry->type == Type::Text ? std::move(entry->text) : def;
}

void SqlitePrefsStore::SetString(const std::string& key, const std::string& value) {
  impl_->Put(key, "text", nullptr, &value);
}

void SqlitePrefsStore::DeleteKey(const std::string& key) {
  StmtUse use(impl_->del);
  BindText(impl_->del, 1, key);
  if (sqlite3_step(impl_->del) != SQLITE_DONE) impl_->Report("delete", key);
}

void SqlitePrefsStore::DeleteAll() {
  StmtUse use(impl_->delAll);
  if (sqlite3_step(impl_->delAll) != SQLITE_DONE) impl_->Report("delete", "*");
}

std::vector<PrefsStore::Entry> SqlitePrefsStore::Entries() const {
  std::vector<Entry> out;
  sqlite3_stmt* all = impl_->all;
  StmtUse use(all);
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const auto* key = static_cast<const char*>(sqlite3_column_blob(all, 0));
    std::string name = key ? std::string(key, static_cast<size_t>(sqlite3_column_bytes(all, 0))) : std::string();
    if (auto entry = DecodeRow(all, 1, std::move(name))) out.push_back(std::move(*entry));
  }
  if (rc != SQLITE_DONE) impl_->Report("list", "*");
  return out;
}

// ---------------------------------------------------------------- opening

namespace {

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::unique_ptr<SqlitePrefsStore::Impl> impl;
  std::string reason;
};

Attempt Fail(Attempt a, Outcome outcome, int rc) {
  a.outcome = outcome;
  a.reason = a.impl->db ? sqlite3_errmsg(a.impl->db) : sqlite3_errstr(rc);
  return a;
}

// Outcome of SQLite code rc met while reading: unreadable content means "not a store",
// anything about permissions, locks or I/O means "cannot be written here".
Attempt FailRead(Attempt a, int rc) {
  return Fail(std::move(a), IsWriteProblem(rc) ? Outcome::NotWritable : Outcome::NotAStore, rc);
}

Attempt TryOpen(const std::string& path) {
  Attempt a;
  a.impl = std::make_unique<SqlitePrefsStore::Impl>();
  SqlitePrefsStore::Impl& s = *a.impl;
  s.path = path;
  int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Fail(std::move(a), Outcome::NotWritable, rc);
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, 5000);
  // The default rollback journal keeps a store in a read-only folder readable; FULL syncs
  // the journal and the file before a commit returns.
  rc = sqlite3_exec(s.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailRead(std::move(a), rc);

  // Read every page once: a garbage or truncated file fails here, not in the middle of a race.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return FailRead(std::move(a), rc);
  std::string verdict;
  rc = sqlite3_step(check);
  if (rc == SQLITE_ROW && sqlite3_column_text(check, 0)) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return FailRead(std::move(a), rc);
  if (verdict != "ok") {
    a.outcome = Outcome::NotAStore;
    a.reason = verdict;
    return a;
  }

  // A database of some other program is left alone rather than written into: it may hold
  // tables besides ours, or a prefs table of another shape.
  sqlite3_stmt* tables = nullptr;
  rc = sqlite3_prepare_v2(s.db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &tables, nullptr);
  if (rc != SQLITE_OK) return FailRead(std::move(a), rc);
  bool hasOurs = false, hasForeign = false;
  while ((rc = sqlite3_step(tables)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    if (name && std::string_view(name) == "prefs") {
      hasOurs = true;
    } else {
      hasForeign = true;
    }
  }
  sqlite3_finalize(tables);
  if (rc != SQLITE_DONE) return FailRead(std::move(a), rc);
  if (!hasForeign && hasOurs) {
    sqlite3_stmt* shape = nullptr;
    hasForeign = sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs", -1, &shape, nullptr) != SQLITE_OK;
    sqlite3_finalize(shape);
  }
  if (hasForeign) {
    a.outcome = Outcome::NotAStore;
    a.reason = "it is a database of another shape";
    return a;
  }

  // Writing the header on every open finds a read-only file or folder now, while the game
  // can still say so, instead of at the first save.
  const std::string setup = std::string("BEGIN IMMEDIATE; ") + kSchema + "; PRAGMA user_version=1; COMMIT;";
  rc = sqlite3_exec(s.db, setup.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Attempt failed = FailRead(std::move(a), rc);
    sqlite3_exec(failed.impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
  }

  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&s.get, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&s.put, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
      {&s.del, "DELETE FROM prefs WHERE key = ?1"},
      {&s.delAll, "DELETE FROM prefs"},
      {&s.all, "SELECT key, type, value FROM prefs ORDER BY key"},
  };
  for (const auto& st : statements) {
    rc = sqlite3_prepare_v3(s.db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
    if (rc != SQLITE_OK) return FailRead(std::move(a), rc);
  }
  return a;
}

// What a store that cannot be written still holds, so the run starts from the saved progress.
std::unique_ptr<MemoryPrefsStore> ReadableCopy(const SqlitePrefsStore::Impl* impl) {
  auto memory = std::make_unique<MemoryPrefsStore>();
  sqlite3_stmt* all = nullptr;
  if (impl && impl->db &&
      sqlite3_prepare_v2(impl->db, "SELECT key, type, value FROM prefs", -1, &all, nullptr) == SQLITE_OK) {
    while (sqlite3_step(all) == SQLITE_ROW) {
      const auto* key = static_cast<const char*>(sqlite3_column_blob(all, 0));
      std::string name = key ? std::string(key, static_cast<size_t>(sqlite3_column_bytes(all, 0))) : std::string();
      auto entry = DecodeRow(all, 1, name);
      if (!entry) continue;
      if (entry->type == PrefsStore::Type::Int) {
        memory->SetInt(entry->key, entry->intValue);
      } else {
        memory->SetString(entry->key, entry->text);
      }
    }
  }
  sqlite3_finalize(all);
  return memory;
}

// Renames the store and any journal beside it (a stale journal would be replayed into the
// fresh store). Returns the new name, or empty with error set.
std::string MoveAside(const std::string& path, std::error_code& error) {
  const std::string stem = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = stem;
  for (int n = 2; fs::exists(aside, error) || fs::exists(aside + "-journal", error); ++n) {
    aside = stem + "-" + std::to_string(n);
  }
  fs::rename(path, aside, error);
  if (error) return {};
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  return aside;
}

}  // namespace

std::unique_ptr<PrefsStore> OpenPrefsStore(const std::string& path, std::ostream& warn) {
  const std::string head = "warning: preference store " + path;
  const std::string memoryOnly = "; progress is kept in memory only\n";

  std::error_code error;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, error);
  if (error) {
    warn << head << " cannot be written (" << error.message() << ")" << memoryOnly;
    return std::make_unique<MemoryPrefsStore>();
  }

  Attempt first = TryOpen(path);
  if (first.outcome == Outcome::Ok) return std::make_unique<SqlitePrefsStore>(std::move(first.impl));
  if (first.outcome == Outcome::NotWritable) {
    warn << head << " cannot be written (" << first.reason << ")" << memoryOnly;
    return ReadableCopy(first.impl.get());
  }

  first.impl.reset();  // close before renaming
  const std::string aside = MoveAside(path, error);
  if (aside.empty()) {
    warn << head << " could not be read (" << first.reason << ") nor moved aside (" << error.message() << ")"
         << memoryOnly;
    return std::make_unique<MemoryPrefsStore>();
  }
  Attempt fresh = TryOpen(path);
  if (fresh.outcome != Outcome::Ok) {
    warn << head << " could not be read (" << first.reason << "), was moved to " << aside
         << ", and a fresh one cannot be made (" << fresh.reason << ")" << memoryOnly;
    return std::make_unique<MemoryPrefsStore>();
  }
  warn << head << " could not be read (" << first.reason << "); moved it to " << aside << " and started a fresh one\n";
  return std::make_unique<SqlitePrefsStore>(std::move(fresh.impl));
}

std::string ResolvePrefsPath(const std::string& cliPath, const char* envVar, const std::string& appFolder) {
  if (!cliPath.empty()) return cliPath;
  if (const char* env = envVar ? std::getenv(envVar) : nullptr; env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::string(xdg) + "/" + appFolder + "/prefs.sqlite3";
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    return "prefs.sqlite3";
  }
  return home + "/.local/share/" + appFolder + "/prefs.sqlite3";
}

}  // namespace eng
