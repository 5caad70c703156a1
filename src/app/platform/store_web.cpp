#include "app/platform/store_web.h"

#include <emscripten.h>
#include <sqlite3.h>

namespace dropline {

namespace {

bool changed = false;
sqlite3_vfs watched{};
sqlite3_vfs* base = nullptr;

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  changed = true;
  return base->xOpen(base, name, file, flags, outFlags);
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  changed = true;
  return base->xDelete(base, name, syncDir);
}

// One write to IndexedDB at a time: a flush asked for meanwhile runs when it is done, so the
// last state always reaches the database.
// clang-format off
EM_JS(void, SyncToIndexedDb, (), {
  if (Module.droplineSync) { Module.droplineSync.again = true; return; }
  Module.droplineSync = {again: false};
  var run = function() {
    FS.syncfs(false, function(err) {
      if (err) console.warn('dropline: progress could not be saved in this browser:', err);
      if (Module.droplineSync.again) { Module.droplineSync.again = false; run(); }
      else Module.droplineSync = null;
    });
  };
  run();
});
// clang-format on

}  // namespace

void WatchStoreWrites() {
  if (base) return;
  base = sqlite3_vfs_find(nullptr);
  if (!base) return;
  watched = *base;
  watched.zName = "dropline-watched";
  watched.pAppData = base;
  watched.xOpen = Open;
  watched.xDelete = Delete;
  sqlite3_vfs_register(&watched, 1);
}

void MarkStoreChanged() { changed = true; }

void FlushStore() {
  if (!changed) return;
  changed = false;
  SyncToIndexedDb();
}

}  // namespace dropline
