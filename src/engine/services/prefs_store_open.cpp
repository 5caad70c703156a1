// Opening a store: for the game (moves an unreadable store aside, claims it for this process)
// and for tools (never moves or creates anything they were not asked to).
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "engine/services/prefs_store.h"
#include "engine/services/sqlite_store_impl.h"
#include "engine/services/store_shape.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL)"
    " WITHOUT ROWID";

enum class Outcome { Ok, NotAStore, NotWritable, Locked, NeedsRecovery };

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::unique_ptr<SqlitePrefsStore::Impl> impl;
  std::string reason;
};

bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

bool IsWriteProblem(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM: return true;
    default: return false;
  }
}

Attempt Fail(Attempt a, Outcome outcome, int rc) {
  a.outcome = outcome;
  a.reason = a.impl->db ? sqlite3_errmsg(a.impl->db) : sqlite3_errstr(rc);
  return a;
}

// Outcome of SQLite code rc met while reading: unreadable content means "not a store", a lock
// means another program is at it, anything about permissions or I/O means "cannot be written".
Attempt FailRead(Attempt a, int rc) {
  if (IsBusy(rc)) {
    a.outcome = Outcome::Locked;
    a.reason = "it is locked by another program";
    return a;
  }
  if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY || rc == SQLITE_READONLY_CANTINIT)
    return Fail(std::move(a), Outcome::NeedsRecovery, rc);
  return Fail(std::move(a), IsWriteProblem(rc) ? Outcome::NotWritable : Outcome::NotAStore, rc);
}

Attempt NotAStore(Attempt a, std::string reason) {
  a.outcome = Outcome::NotAStore;
  a.reason = std::move(reason);
  return a;
}

// Reads every page once: a garbage or truncated file fails here, not in the middle of a race.
Attempt QuickCheck(Attempt a) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(a.impl->db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return FailRead(std::move(a), rc);
  std::string verdict;
  rc = sqlite3_step(check);
  if (rc == SQLITE_ROW && sqlite3_column_text(check, 0))
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return FailRead(std::move(a), rc);
  if (verdict != "ok") return NotAStore(std::move(a), verdict);
  return a;
}

Attempt Prepare(Attempt a, sqlite3_stmt** stmt, const char* sql) {
  const int rc = sqlite3_prepare_v3(a.impl->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  if (rc != SQLITE_OK) return FailRead(std::move(a), rc);
  return a;
}

// Writing the header on every open finds a read-only file or folder now, while the game can
// still say so, instead of at the first save.
Attempt WriteHeader(Attempt a) {
  const std::string setup = std::string("BEGIN IMMEDIATE; ") + kSchema + "; PRAGMA user_version=1; COMMIT;";
  const int rc = sqlite3_exec(a.impl->db, setup.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return a;
  if (!sqlite3_get_autocommit(a.impl->db)) sqlite3_exec(a.impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
  return FailRead(std::move(a), rc);
}

Attempt LoadMirror(Attempt a) {
  SqlitePrefsStore::Impl& s = *a.impl;
  if (!s.version) {
    a = Prepare(std::move(a), &s.version, "PRAGMA data_version");
    if (a.outcome != Outcome::Ok) return a;
  }
  const std::optional<sqlite3_int64> version = s.DataVersion();
  int rc = SQLITE_OK;
  std::optional<PrefsMap> rows = s.ReadAll(rc);
  if (!rows) return FailRead(std::move(a), rc);
  s.dataVersion = version.value_or(-1);
  s.mirror = std::move(*rows);
  return a;
}

struct OpenMode {
  bool write = false;
  bool create = false;
  int waitMs = 0;
};

Attempt TryOpen(const std::string& path, OpenMode mode) {
  Attempt a;
  a.impl = std::make_unique<SqlitePrefsStore::Impl>();
  SqlitePrefsStore::Impl& s = *a.impl;
  s.path = path;
  const int flags = !mode.write ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (mode.create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &s.db, flags, nullptr);
  if (rc != SQLITE_OK) return Fail(std::move(a), Outcome::NotWritable, rc);
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, mode.waitMs);
  // The default rollback journal keeps a store in a read-only folder readable; FULL syncs
  // the journal and the file before a commit returns.
  rc = sqlite3_exec(s.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailRead(std::move(a), rc);

  a = QuickCheck(std::move(a));
  if (a.outcome != Outcome::Ok) return a;
  const StoreShape shape = CheckStoreShape(s.db, rc);
  if (rc != SQLITE_DONE) return FailRead(std::move(a), rc);
  if (!shape.problem.empty()) return NotAStore(std::move(a), shape.problem);

  if (shape.hasTable) {
    a = Prepare(std::move(a), &s.all, "SELECT key, type, value FROM prefs ORDER BY key");
    if (a.outcome != Outcome::Ok) return a;
  }
  // Read before the header is written, so a store that cannot be written still gives its progress.
  a = LoadMirror(std::move(a));
  if (a.outcome != Outcome::Ok || !mode.write) return a;
  a = WriteHeader(std::move(a));
  if (a.outcome != Outcome::Ok) return a;
  if (!s.all) a = Prepare(std::move(a), &s.all, "SELECT key, type, value FROM prefs ORDER BY key");
  if (a.outcome == Outcome::Ok)
    a = Prepare(std::move(a), &s.put, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
  if (a.outcome == Outcome::Ok) a = Prepare(std::move(a), &s.del, "DELETE FROM prefs WHERE key = ?1");
  if (a.outcome == Outcome::Ok) a = Prepare(std::move(a), &s.delAll, "DELETE FROM prefs");
  return a;
}

// What a store that cannot be written still holds, so the run starts from the saved progress.
std::unique_ptr<MemoryPrefsStore> MemoryCopy(const SqlitePrefsStore::Impl* impl) {
  auto memory = std::make_unique<MemoryPrefsStore>();
  if (impl)
    for (const auto& [key, entry] : impl->mirror) memory->Put(entry);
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

// A race commits a few times, each on disk before it returns. The write-ahead log makes such a
// commit one sync of the log where the rollback journal needs four. Not in the browser: there the
// file system keeps files in memory, and the store's watcher sees a write by its journal.
void UseWriteAheadLog(SqlitePrefsStore::Impl& s) {
#ifndef __EMSCRIPTEN__
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(s.db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) != SQLITE_OK) return;
  if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
    s.writeAheadLog = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "wal";
  sqlite3_finalize(stmt);
#else
  (void)s;
#endif
}

std::unique_ptr<PrefsStore> Finish(Attempt a, StoreClaim claim, const PrefsOpenOptions& options) {
  if (!options.forTool && a.impl->put) UseWriteAheadLog(*a.impl);
  a.impl->claim = std::move(claim);
  a.impl->options = options;
  return std::make_unique<SqlitePrefsStore>(std::move(a.impl));
}

// Another game process keeps its progress here: start from what it has saved, write nothing.
std::unique_ptr<PrefsStore> PlayBeside(const std::string& path, std::ostream& warn, const std::string& head) {
  Attempt look = TryOpen(path, OpenMode{false, false, 200});
  auto memory = look.outcome == Outcome::Ok ? MemoryCopy(look.impl.get()) : std::make_unique<MemoryPrefsStore>();
  memory->MarkHeldByAnotherProcess();
  warn << head << " is in use by another Dropline process; this one plays from memory and saves nothing\n";
  return memory;
}

}  // namespace

std::unique_ptr<PrefsStore> OpenPrefsStore(const std::string& path, std::ostream& warn) {
  return OpenPrefsStore(path, warn, PrefsOpenOptions{});
}

std::unique_ptr<PrefsStore> OpenPrefsStore(const std::string& path, std::ostream& warn,
                                           const PrefsOpenOptions& options) {
  const std::string head = "warning: preference store " + path;
  const std::string memoryOnly = "; progress is kept in memory only\n";

  std::error_code error;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, error);
  if (error) {
    warn << head << " cannot be written (" << error.message() << ")" << memoryOnly;
    return std::make_unique<MemoryPrefsStore>();
  }

  StoreClaim claim = options.claim ? StoreClaim::Take(path) : StoreClaim{};
  if (claim.state() == StoreClaim::State::HeldElsewhere) return PlayBeside(path, warn, head);

  const OpenMode mode{true, true, options.openWaitMs};
  Attempt first = TryOpen(path, mode);
  if (first.outcome == Outcome::Ok) return Finish(std::move(first), std::move(claim), options);
  if (first.outcome == Outcome::Locked) {
    warn << head << " is locked by another program" << memoryOnly;
    return std::make_unique<MemoryPrefsStore>();
  }
  if (first.outcome == Outcome::NotWritable || first.outcome == Outcome::NeedsRecovery) {
    warn << head << " cannot be written (" << first.reason << ")" << memoryOnly;
    return MemoryCopy(first.impl.get());
  }

  first.impl.reset();  // close before renaming
  claim.Release();     // the claim goes with the old file
  const std::string aside = MoveAside(path, error);
  if (aside.empty()) {
    warn << head << " could not be read (" << first.reason << ") nor moved aside (" << error.message() << ")"
         << memoryOnly;
    return std::make_unique<MemoryPrefsStore>();
  }
  if (options.claim) claim = StoreClaim::Take(path);
  Attempt fresh = TryOpen(path, mode);
  if (fresh.outcome != Outcome::Ok) {
    warn << head << " could not be read (" << first.reason << "), was moved to " << aside
         << ", and a fresh one cannot be made (" << fresh.reason << ")" << memoryOnly;
    return std::make_unique<MemoryPrefsStore>();
  }
  warn << head << " could not be read (" << first.reason << "); moved it to " << aside << " and started a fresh one\n";
  return Finish(std::move(fresh), std::move(claim), options);
}

ToolOpen OpenPrefsForTool(const std::string& path, bool edit, bool create, int lockWaitMs) {
  ToolOpen result;
  std::error_code error;
  if (!create && !fs::exists(path, error)) {
    result.status = ToolOpen::Status::Missing;
    result.store = std::make_unique<MemoryPrefsStore>();
    return result;
  }
  if (create) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
  }
  Attempt a = TryOpen(path, OpenMode{edit, create, lockWaitMs});
  // A journal left by a killed game is rolled back, which a read-only connection cannot do;
  // that restores what was committed and moves nothing.
  if (a.outcome == Outcome::NeedsRecovery) a = TryOpen(path, OpenMode{true, false, lockWaitMs});
  switch (a.outcome) {
    case Outcome::Ok: {
      result.status = ToolOpen::Status::Ok;
      PrefsOpenOptions options;
      options.writeWaitMs = lockWaitMs;
      options.claim = false;
      options.forTool = true;
      result.store = Finish(std::move(a), StoreClaim{}, options);
      return result;
    }
    case Outcome::Locked: result.status = ToolOpen::Status::Locked; break;
    case Outcome::NotAStore: result.status = ToolOpen::Status::NotAStore; break;
    default: result.status = ToolOpen::Status::Failed; break;
  }
  result.reason = a.reason;
  return result;
}

}  // namespace eng
