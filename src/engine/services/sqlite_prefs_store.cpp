/*
 * Serves preference reads from an in-memory mirror and saves changes to an SQLite file. A setter
 * or delete updates the mirror and a pending set together, then Flush hands that set to Commit,
 * which writes it in one transaction; inside a batch, or for a tool, that flush is put off. A
 * failed commit leaves the pending set whole, so a later flush or, outside tools, the destructor
 * tries again. Refresh goes the other way: it rereads the file when another connection has changed
 * it and lays the pending changes on top.
 */
#include <algorithm>
#include <iostream>
#include <limits>

#include "engine/services/prefs_fault.h"
#include "engine/services/prefs_store.h"
#include "engine/services/sqlite_store_impl.h"

namespace eng {

namespace {

constexpr int kExitWaitMs = 2000;  // at exit there is no frame to keep: wait longer for a lock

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

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so text must live until StmtUse
// has reset the statement and cleared the binding. An empty string still has a non-null data
// pointer and is stored as empty text, not NULL.
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xFF is 5, SQLITE_BUSY.
bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

}  // namespace

std::optional<PrefsStore::Entry> DecodeRow(sqlite3_stmt* stmt, int keyCol) {
  const auto* keyBytes = static_cast<const char*>(sqlite3_column_blob(stmt, keyCol));
  std::string key = keyBytes ? std::string(keyBytes, static_cast<size_t>(sqlite3_column_bytes(stmt, keyCol))) : "";
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, keyCol + 1));
  if (type == nullptr) return std::nullopt;
  const int valueCol = keyCol + 2;
  // Asked before the value is read, since a read that converts leaves the reported type undefined.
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

// ---------------------------------------------------------------- the connection

SqlitePrefsStore::Impl::~Impl() {
  // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is unfinalized.
  // Finalizing a null pointer does nothing, so statements that were not prepared need no check.
  for (sqlite3_stmt* s : {put, del, delAll, all, version}) sqlite3_finalize(s);
  // At rest the store is back in the rollback journal's format, which opens anywhere, a
  // read-only folder included. Another connection still open keeps it in WAL for now; the last
  // one to close folds the log into the file either way.
  if (writeAheadLog) {
    sqlite3_busy_timeout(db, 0);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  claim.Release();
}

std::optional<PrefsMap> SqlitePrefsStore::Impl::ReadAll(int& rc) const {
  PrefsMap out;
  rc = SQLITE_OK;
  if (!all) return out;  // a file without the table yet: an empty store
  StmtUse use(all);
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    if (auto entry = DecodeRow(all, 0)) out.emplace(entry->key, std::move(*entry));
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  rc = SQLITE_OK;
  return out;
}

// The number changes when another connection commits and stays put for commits on this one, so own
// saves do not set off a reread in Refresh.
std::optional<sqlite3_int64> SqlitePrefsStore::Impl::DataVersion() const {
  if (!version) return std::nullopt;
  StmtUse use(version);
  if (sqlite3_step(version) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(version, 0);
}

bool SqlitePrefsStore::Impl::Commit(int waitMs, std::string& why) {
  if (!put) {
    why = "the store is open for reading only";
    return false;
  }
  sqlite3_busy_timeout(db, waitMs);
  // Taking the write lock at the start puts the wait for other writers here, before a write has
  // run. If it fails, ok is false and run skips the writes below.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  bool ok = rc == SQLITE_OK;
  const PrefsFault& fault = PrefsFault::FromEnvironment();
  const int stopAfter = fault.StopAfter(pending);
  int written = 0;
  auto run = [&](sqlite3_stmt* stmt) {
    if (!ok) return;
    rc = sqlite3_step(stmt);
    ok = rc == SQLITE_DONE;
    fault.AfterWrite(++written, stopAfter);
  };
  // The clear must run before the pending entries: DeleteAll followed by SetInt("a", 1) has to
  // leave a = 1 in the table.
  if (clearAll) {
    StmtUse use(delAll);
    run(delAll);
  }
  for (const auto& [key, entry] : pending) {
    if (!entry) {
      StmtUse use(del);
      BindText(del, 1, key);
      run(del);
      continue;
    }
    StmtUse use(put);
    BindText(put, 1, key);
    if (entry->type == Type::Int) {
      sqlite3_bind_text(put, 2, "int", -1, SQLITE_STATIC);
      sqlite3_bind_int(put, 3, entry->intValue);
    } else {
      sqlite3_bind_text(put, 2, "text", -1, SQLITE_STATIC);
      BindText(put, 3, entry->text);
    }
    run(put);
  }
  if (ok) {
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    ok = rc == SQLITE_OK;
  }
  if (!ok) {
    // The message is read before ROLLBACK, which would replace it on the connection.
    why = IsBusy(rc) ? "it is locked by another program" : Error();
    // SQLite ends the transaction itself after some errors, and BEGIN may have failed; autocommit
    // is then on and there is nothing to roll back.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  pending.clear();
  clearAll = false;
  return true;
}

// ---------------------------------------------------------------- the store

SqlitePrefsStore::SqlitePrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  // A batch still open is saved too, since batchDepth is not asked, while a tool's unflushed
  // changes are dropped. Commit is called directly so that the exit wait applies, not what is left
  // of the frame's budget.
  if (!impl_->HasPending() || !impl_->put || impl_->options.forTool) return;
  std::string why;
  if (!impl_->Commit(kExitWaitMs, why)) {
    std::cerr << "warning: preference store " << impl_->path << ": the last changes could not be saved (" << why
              << ")\n";
  }
}

bool SqlitePrefsStore::HasKey(const std::string& key) const { return impl_->mirror.count(key) != 0; }

int32_t SqlitePrefsStore::GetInt(const std::string& key, int32_t def) const {
  auto it = impl_->mirror.find(key);
  return it != impl_->mirror.end() && it->second.type == Type::Int ? it->second.intValue : def;
}

std::string SqlitePrefsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = impl_->mirror.find(key);
  return it != impl_->mirror.end() && it->second.type == Type::Text ? it->second.text : def;
}

std::vector<PrefsStore::Entry> SqlitePrefsStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(impl_->mirror.size());
  for (const auto& [key, entry] : impl_->mirror) out.push_back(entry);
  return out;
}

void SqlitePrefsStore::SetInt(const std::string& key, int32_t value) {
  const Entry entry{key, Type::Int, value, {}};
  Write(key, &entry);
}

void SqlitePrefsStore::SetString(const std::string& key, const std::string& value) {
  const Entry entry{key, Type::Text, 0, value};
  Write(key, &entry);
}

void SqlitePrefsStore::DeleteKey(const std::string& key) { Write(key, nullptr); }

void SqlitePrefsStore::DeleteAll() {
  impl_->mirror.clear();
  impl_->pending.clear();
  impl_->clearAll = true;
  if (impl_->batchDepth == 0 && !impl_->options.forTool) Flush();
}

void SqlitePrefsStore::Write(const std::string& key, const Entry* value) {
  // A write that changes nothing in the file costs no transaction (and no sync).
  const auto had = impl_->mirror.find(key);
  const bool present = had != impl_->mirror.end();
  // A key still pending may differ in the file, so equality with the mirror proves nothing: after
  // a failed save of a = 2, setting a to 2 again goes on and retries the flush.
  if (!impl_->pending.count(key) &&
      (value ? present && had->second.type == value->type && had->second.intValue == value->intValue &&
                   had->second.text == value->text
             : !present))
    return;
  if (value) {
    impl_->mirror[key] = *value;
    impl_->pending[key] = *value;
  } else {
    impl_->mirror.erase(key);
    impl_->pending[key] = std::nullopt;
  }
  if (impl_->batchDepth == 0 && !impl_->options.forTool) Flush();
}

void SqlitePrefsStore::BeginBatch() { ++impl_->batchDepth; }

void SqlitePrefsStore::EndBatch() {
  // Nested batches save once, at the outermost end; a call without a BeginBatch does nothing.
  // Unlike Write, this saves for a tool too.
  if (impl_->batchDepth > 0 && --impl_->batchDepth == 0) Flush();
}

bool SqlitePrefsStore::Flush(std::string* why) {
  if (!impl_->HasPending()) return true;
  std::string reason;
  Impl& s = *impl_;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(s.waitedThisFrame).count();
  // With writeWaitMs at 50 and 30 ms already spent, 20 remain; once the budget is overspent the
  // result is 0, which means one try without waiting.
  const int waitMs = static_cast<int>(std::max<long long>(0, s.options.writeWaitMs - waited));
  const auto started = std::chrono::steady_clock::now();
  const bool saved = s.Commit(waitMs, reason);
  s.waitedThisFrame += std::chrono::steady_clock::now() - started;
  if (saved) {
    if (impl_->warnedUnsaved && !impl_->options.forTool)
      std::cerr << "preference store " << impl_->path << ": the waiting changes are saved\n";
    impl_->warnedUnsaved = false;
    return true;
  }
  if (!impl_->warnedUnsaved && !impl_->options.forTool) {
    std::cerr << "warning: preference store " << impl_->path << ": changes could not be saved (" << reason
              << "); they are kept in memory and saved at the next change or at exit\n";
    impl_->warnedUnsaved = true;
  }
  if (why) *why = reason;
  return false;
}

void SqlitePrefsStore::Refresh() {
  Impl& s = *impl_;
  // Reset ahead of the early returns, so that the write budget starts afresh even in calls that
  // reread nothing.
  s.waitedThisFrame = {};
  if (s.batchDepth > 0 || !s.version) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - s.lastRefresh < std::chrono::milliseconds(s.options.refreshIntervalMs)) return;
  s.lastRefresh = now;
  // A frame never waits: a store that is busy right now is looked at again next time.
  sqlite3_busy_timeout(s.db, 0);
  const std::optional<sqlite3_int64> version = s.DataVersion();
  if (!version || *version == s.dataVersion) return;
  int rc = SQLITE_OK;
  std::optional<PrefsMap> fresh = s.ReadAll(rc);
  if (!fresh) return;
  // Stored after a successful read, so a failed one is tried again. As the number was taken before
  // the rows, a commit in between shows up as a change next time.
  s.dataVersion = *version;
  // What this process has not saved yet still wins over the file.
  if (s.clearAll) fresh->clear();
  for (const auto& [key, entry] : s.pending) {
    if (entry) (*fresh)[key] = *entry;
    else fresh->erase(key);
  }
  s.mirror = std::move(*fresh);
}

}  // namespace eng
