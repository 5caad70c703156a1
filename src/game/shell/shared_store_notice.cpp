/*
 * Visibility is decided once, at creation, from whether another process holds the store then.
 */
#include "game/shell/shared_store_notice.h"

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/services/prefs_store.h"

namespace dropline {

void SharedStoreNotice::OnCreate() { GetObject().SetActive(game().prefs().HeldByAnotherProcess()); }

}  // namespace dropline
