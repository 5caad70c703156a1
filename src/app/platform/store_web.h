#pragma once
// The preference store in the browser: an SQLite file in an IDBFS folder (web/pre.js mounts it
// and reads it back from IndexedDB before main). IDBFS keeps files in memory, so every change is
// written through to IndexedDB by FlushStore.

namespace dropline {

// Makes SQLite's default file system mark the store changed whenever it opens or deletes a
// file: a write transaction always opens (and at its end deletes) the journal.
void WatchStoreWrites();

// A file beside the store was written (the sound settings): the next flush sends it.
void MarkStoreChanged();

// Writes the folder to IndexedDB if anything changed since the last flush. Cheap otherwise;
// call it after every frame and on focus loss, so that each change leaves within its frame.
void FlushStore();

}  // namespace dropline
