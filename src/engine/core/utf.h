#pragma once

#include <string>
#include <string_view>

namespace eng {

// Decodes UTF-8 into UTF-16 code units. Each maximal ill-formed subsequence (bad lead byte,
// truncated sequence, overlong form, encoded surrogate, value above U+10FFFF) becomes one
// U+FFFD, so any byte string converts without failing.
std::u16string Utf8ToUtf16(std::string_view utf8);

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The longest start of the bytes within maxBytes that does not split a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view bytes, size_t maxBytes);

}  // namespace eng
