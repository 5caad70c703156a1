/*
 * Decides whether a database may be used as a preference store by reading its schema.
 * CheckStoreShape runs three checks in turn: the objects in sqlite_master, the columns of prefs,
 * then clauses the column list does not show. It stops at the first problem, at a failed read or
 * when there is no table. The checks return the problem as text, empty when they find none, and
 * leave SQLite's code in rc; a finished read gives SQLITE_DONE, not SQLITE_OK, so an empty problem
 * counts only with SQLITE_DONE.
 */
#include "engine/services/store_shape.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace eng {

namespace {

enum class Affinity { Text, Numeric, Integer, Real, Blob };

// SQLite's own rules for the affinity of a declared column type.
Affinity AffinityOf(std::string declared) {
  std::transform(declared.begin(), declared.end(), declared.begin(), [](unsigned char c) { return std::toupper(c); });
  auto has = [&](std::string_view part) { return declared.find(part) != std::string::npos; };
  // The order of the tests decides: "FLOATING POINT" contains INT and so is Integer, not Real.
  if (has("INT")) return Affinity::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
  if (has("BLOB") || declared.empty()) return Affinity::Blob;
  if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
  return Affinity::Numeric;
}

std::string Upper(const unsigned char* text) {
  std::string s = text ? reinterpret_cast<const char*>(text) : "";
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// Runs sql and hands each row to onRow; returns SQLite's code (SQLITE_DONE when all went well).
template <class OnRow>
int Query(sqlite3* db, const char* sql, OnRow&& onRow) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
  // Runs after a failed prepare as well; st is then null and finalizing it does nothing.
  sqlite3_finalize(st);
  return rc;
}

// Only the table and the index SQLite makes for its primary key.
std::string ForeignObject(sqlite3* db, int& rc, bool& hasTable, std::string& tableSql) {
  std::string problem;
  rc = Query(db, "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* st) {
    const std::string type = Upper(sqlite3_column_text(st, 0));
    const auto* rawName = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string name = rawName ? rawName : "";
    if (type == "TABLE" && name == "prefs") {
      hasTable = true;
      // Kept in upper case so that ClauseProblem finds a clause however it was typed.
      tableSql = Upper(sqlite3_column_text(st, 2));
    } else if (!(type == "INDEX" && name.rfind("sqlite_autoindex_prefs_", 0) == 0) && problem.empty()) {
      problem =
          "it holds the " + Upper(sqlite3_column_text(st, 0)) + " '" + name + "', which a Dropline store does not";
    }
  });
  return problem;
}

std::string ColumnProblem(sqlite3* db, int& rc) {
  struct Column {
    std::string type;
    int pk = 0;
    bool seen = false;
  } key, type, value;
  std::string problem;
  int pkColumns = 0;
  rc = Query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* st) {
    const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string_view name = raw ? raw : "";
    const auto* declared = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    const int pk = sqlite3_column_int(st, 5);
    // pk is the column's place in the primary key counted from 1, or 0 outside it. A primary key
    // over (key, type) gives key.pk 1 but pkColumns 2 and is refused below, as one key could then
    // have two rows.
    if (pk) ++pkColumns;
    Column* c = name == "key" ? &key : name == "type" ? &type : name == "value" ? &value : nullptr;
    if (!c) {
      if (problem.empty()) problem = "its table has a column '" + std::string(name) + "' that a Dropline store has not";
      return;
    }
    *c = Column{declared ? declared : "", pk, true};
  });
  // A read cut short must not be judged by the columns seen so far; the caller learns of it from
  // rc.
  if (rc != SQLITE_DONE || !problem.empty()) return problem;
  if (!key.seen || !type.seen || !value.seen) return "its table lacks one of the columns key, type and value";
  if (key.pk != 1 || pkColumns != 1) return "its table has no primary key on the key";
  const Affinity keyAffinity = AffinityOf(key.type);
  if (keyAffinity != Affinity::Text && keyAffinity != Affinity::Blob) return "its key column converts text";
  const Affinity typeAffinity = AffinityOf(type.type);
  if (typeAffinity != Affinity::Text && typeAffinity != Affinity::Blob) return "its type column converts text";
  // Blob affinity stores a value as it was bound. Under Text affinity the integer 7 would become
  // the text "7", which DecodeRow turns down for an int row.
  if (AffinityOf(value.type) != Affinity::Blob)
    return "its value column has the type '" + value.type + "', which converts text that looks like a number";
  return "";
}

// What the column list does not show: constraints and rules that refuse or change writes.
std::string ClauseProblem(sqlite3* db, const std::string& tableSql, int& rc) {
  for (const char* clause : {"CHECK", "COLLATE", "REFERENCES", "GENERATED"}) {
    if (tableSql.find(clause) != std::string::npos)
      return std::string("its table has a ") + clause + " clause that a Dropline store has not";
  }
  bool strict = false;
  rc = Query(db, "PRAGMA table_list(prefs)", [&](sqlite3_stmt* st) {
    if (sqlite3_column_count(st) > 5 && sqlite3_column_int(st, 5) != 0) strict = true;
  });
  if (rc != SQLITE_DONE) return "";
  return strict ? "its table is STRICT, which refuses values of the other type" : "";
}

}  // namespace

StoreShape CheckStoreShape(sqlite3* db, int& rc) {
  StoreShape shape;
  std::string tableSql;
  shape.problem = ForeignObject(db, rc, shape.hasTable, tableSql);
  if (rc != SQLITE_DONE || !shape.problem.empty() || !shape.hasTable) return shape;
  shape.problem = ColumnProblem(db, rc);
  if (rc != SQLITE_DONE || !shape.problem.empty()) return shape;
  shape.problem = ClauseProblem(db, tableSql, rc);
  return shape;
}

}  // namespace eng
