#pragma once

#include <string>
#include <string_view>

namespace eng {

// Decodes UTF-8 into UTF-16 code units. Each maximal ill-formed subsequence (bad lead byte,
// truncated sequence, overlong form, encoded surrogate, value above U+10FFFF) becomes one
// U+FFFD, so any byte string converts without failing.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace eng
