/*
 * Hashes a level name two UTF-16 units per pass; the UTF-8 overload converts first, so both forms
 * of a name give the same number.
 */
#include "game/level/level_name_hash.h"

#include "engine/core/utf.h"

namespace dropline {

int32_t LevelNameHash(std::u16string_view text) {
  // Unsigned, so that shifts and products wrap instead of overflowing.
  uint32_t a = 5381;
  uint32_t b = 5381;
  const size_t n = text.size();
  for (size_t i = 0; i < n; i += 2) {
    const uint32_t u = text[i];
    if (u == 0) break;
    a = ((a << 5) + a) ^ u;
    if (i + 1 == n) break;
    const uint32_t v = text[i + 1];
    if (v == 0) break;
    b = ((b << 5) + b) ^ v;
  }
  return static_cast<int32_t>(a + b * 1566083941u);
}

int32_t LevelNameHash(std::string_view utf8) { return LevelNameHash(std::u16string_view(eng::Utf8ToUtf16(utf8))); }

}  // namespace dropline
