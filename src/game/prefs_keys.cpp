/*
 * Finds a key's entry by comparing texts in catalogue order.
 */
#include "game/prefs_keys.h"

namespace dropline::keys {

const KeyInfo* FindKey(std::string_view name) {
  for (const KeyInfo& info : kCatalogue) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

}  // namespace dropline::keys
