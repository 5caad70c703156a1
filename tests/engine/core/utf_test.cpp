/*
 * Checks eng::Utf8ToUtf16 against a table of byte strings and the exact UTF-16 each must give. The
 * rows run from valid text, including an embedded zero and surrogate pairs, to ill-formed input,
 * where the number of replacement characters matters as much as their presence. One loop compares
 * whole strings and names the failing row.
 */
#include "engine/core/utf.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// U+FFFD, the Unicode replacement character. A truncated sequence gives one R for the bytes that
// fit so far, while an encoded surrogate gives one per byte.
constexpr char16_t R = 0xFFFD;

TEST(Utf8ToUtf16, DecodesValidTextAndReplacesEachIllFormedSubsequence) {
  const Case cases[] = {
      {"empty", "", u""},
      {"ascii", "abc", u"abc"},
      {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"last BMP", "\xEF\xBF\xBF", u"\uFFFF"},
      {"supplementary", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"largest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"lone continuation", "a\x80z", {'a', R, 'z'}},
      {"bytes never used", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
      {"overlong two bytes", "\xC0\xAF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
      {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"truncated at end", "\xF0\x9F\x98", {R}},
      {"truncated before ascii", "\xE2\x82x", {R, 'x'}},
      {"truncated before lead", "\xE2\xC3\xA9", {R, 0xE9}},
      {"valid after invalid", "\xFF\xE2\x82\xAC", {R, 0x20AC}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::Utf8ToUtf16(c.utf8), c.utf16) << c.name;
  }
}

}  // namespace
