#pragma once

#include <cstdint>
#include <string_view>

namespace dropline {

// The level name hash stored under "LvlOne"/"LvlTwo". Stored values outlive the build that
// wrote them, so this must never change: two Bernstein XOR lanes (odd units into A, even
// units into B), a zero unit ends the text, result A + B * 1566083941 as signed 32 bits.
int32_t LevelNameHash(std::u16string_view text);

// Hashes the UTF-16 form of a UTF-8 text; invalid bytes hash as U+FFFD.
int32_t LevelNameHash(std::string_view utf8);

}  // namespace dropline
