#pragma once
// What the SQLite store keeps: the connection, its statements, the in-memory mirror and the
// writes still waiting for the file. Shared by the store and the code that opens it.
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "engine/services/prefs_store.h"
#include "engine/services/store_claim.h"

namespace eng {

using PrefsMap = std::map<std::string, PrefsStore::Entry>;

// A row is decoded strictly; a row this code did not write (unknown type, integer out of
// range) reads as absent rather than as a guess.
std::optional<PrefsStore::Entry> DecodeRow(sqlite3_stmt* stmt, int keyCol);

struct SqlitePrefsStore::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* all = nullptr;
  sqlite3_stmt* version = nullptr;
  StoreClaim claim;  // released after the connection is closed (see StoreClaim)

  PrefsMap mirror;
  // Writes not yet in the file: key -> new entry, or nullopt for a deletion. clearAll comes first.
  std::map<std::string, std::optional<PrefsStore::Entry>> pending;
  bool clearAll = false;
  int batchDepth = 0;
  // The game's connection commits through the write-ahead log; closing returns the file to the
  // rollback journal.
  bool writeAheadLog = false;

  PrefsOpenOptions options;
  sqlite3_int64 dataVersion = -1;
  std::chrono::steady_clock::time_point lastRefresh{};
  bool warnedUnsaved = false;
  // Time spent waiting for locks since the frame began: a frame with several writes still
  // waits no longer in all than one write may.
  std::chrono::steady_clock::duration waitedThisFrame{};

  ~Impl();
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
  // Every row of the table, or nullopt with rc set when it cannot be read now.
  std::optional<PrefsMap> ReadAll(int& rc) const;
  // PRAGMA data_version, or nullopt when the file cannot be looked at now.
  std::optional<sqlite3_int64> DataVersion() const;
  bool HasPending() const { return clearAll || !pending.empty(); }
  // One transaction with every pending write; false (and nothing written) when it fails.
  bool Commit(int waitMs, std::string& why);
};

}  // namespace eng
