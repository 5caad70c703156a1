/*
 * Pins the level-name hash to fixed numbers. One table of texts and hashes is run through both the
 * UTF-16 and the UTF-8 entry points, which must agree. Further cases compare the two on surrogate
 * pairs, accented letters and malformed bytes.
 */
#include "game/level/level_name_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::u16string text;
  int32_t hash;
};

// Values fixed by the stores already written; they must never change.
const Case kReference[] = {
    {u"", 371857150},     {u"a", 372029373},      {u"ab", 1093630535},  {std::u16string(u"ab\0c", 4), 1093630535},
    {u"abc", 1099313834}, {u"abcd", -1664220650}, {u"ABC", -325606582},
};

// The text "ab", a zero unit and "c" has the same hash as "ab", so hashing ends at the first zero
// unit.
TEST(LevelNameHash, MatchesReferenceValues) {
  for (const Case& c : kReference) {
    EXPECT_EQ(dropline::LevelNameHash(std::u16string_view(c.text)), c.hash) << c.text.size() << " units";
  }
}

TEST(LevelNameHash, Utf8InputHashesItsUtf16Units) {
  for (const Case& c : kReference) {
    // Narrowing unit by unit loses nothing, as the table is plain ASCII.
    const std::string ascii(c.text.begin(), c.text.end());
    EXPECT_EQ(dropline::LevelNameHash(std::string_view(ascii)), c.hash) << ascii;
  }
  // U+1F600 contributes its two surrogate units to the two lanes.
  const std::u16string pair{u'x', 0xD83D, 0xDE00};
  EXPECT_EQ(dropline::LevelNameHash("x\xF0\x9F\x98\x80"), dropline::LevelNameHash(std::u16string_view(pair)));
  EXPECT_EQ(dropline::LevelNameHash("\xC3\xA9t\xC3\xA9"),
            dropline::LevelNameHash(std::u16string_view(u"\u00E9t\u00E9")));
  // The stray byte FF and the cut-off sequence E2 82 each become one U+FFFD. The literal is split
  // so that "b" is not read as another hex digit.
  EXPECT_EQ(dropline::LevelNameHash("a\xFF"
                                    "b\xE2\x82"),
            dropline::LevelNameHash(std::u16string_view(u"a\uFFFDb\uFFFD")));
}

}  // namespace
