#pragma once
// Whether a database has the shape of a preference store, checked in full before anything in it
// is trusted: a table without its primary key would append a row at every write and read back the
// oldest, and a value column with a numeric affinity would turn a name such as "007" into 7.
#include <sqlite3.h>

#include <string>

namespace eng {

struct StoreShape {
  bool hasTable = false;  // false: an empty database, which becomes a store when written
  std::string problem;    // empty when the shape is right
};

// rc gets SQLite's code when the schema itself cannot be read (then problem is empty).
StoreShape CheckStoreShape(sqlite3* db, int& rc);

}  // namespace eng
