/*
 * Checks line breaking, alignment, field scrolling, UTF-8 decoding, the choice of font and the
 * contrast of outlines, in builds that have the frontend. The layout tests pass Fixed as the
 * measuring function, so they depend on no font; the FontFaces test loads the real ones.
 */
#ifdef DROPLINE_HAS_FRONTEND
#include "app/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ui/font_faces.h"
#include "app/ui/ui_layout.h"

namespace dropline {
namespace {

// Every character 10 px wide at 10 px, so the expected lines can be read off by counting.
float Fixed(bool, uint32_t, float px) { return px; }

struct LayoutCase {
  const char* what;
  std::string text;
  WindowRect box;
  std::vector<std::string> lines;
  bool cut;
};

TEST(TextLayout, WrapsWordsAndEllipsisesWhatDoesNotFit) {
  const std::string big(100 * 1024, 'x');
  // The ellipsis takes the room of a character: a box 80 wide holds eight, so the long name keeps
  // seven letters. A box 12 high takes one line of 10 px text, one 24 high takes two.
  const LayoutCase cases[] = {
      {"fits", "short", {0, 0, 100, 12}, {"short"}, false},
      {"wraps at the space", "two words", {0, 0, 60, 40}, {"two", "words"}, false},
      {"newline breaks", "a\nb", {0, 0, 100, 40}, {"a", "b"}, false},
      {"a name longer than its row", "Maximilian Müller", {0, 0, 80, 12}, {"Maximil…"}, true},
      {"second line cut", "one two three four", {0, 0, 60, 24}, {"one", "two t…"}, true},
      {"a word wider than the box", "abcdefghijkl", {0, 0, 50, 12}, {"abcd…"}, true},
      {"a 100 kB name", big, {0, 0, 90, 12}, {"xxxxxxxx…"}, true},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TextBlock b = LayOutText(c.text, c.box, 10, false, eng::TextAlign::Left, &Fixed);
    // An assert, because the loop below indexes both lists by the expected count.
    ASSERT_EQ(b.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(b.lines[i].text, c.lines[i]);
      EXPECT_LE(b.lines[i].width, c.box.w + 0.01f);
      EXPECT_GE(b.lines[i].x, c.box.x);
      EXPECT_GE(b.lines[i].y, c.box.y);
      EXPECT_LE(b.lines[i].y + b.px, c.box.y + c.box.h + 0.01f);
    }
    EXPECT_EQ(b.cut, c.cut);
  }
}

TEST(TextLayout, AlignsEachLineInItsBox) {
  const WindowRect box{10, 0, 100, 12};
  EXPECT_FLOAT_EQ(LayOutText("abc", box, 10, false, eng::TextAlign::Left, &Fixed).lines[0].x, 10);
  // Three characters are 30 wide in a box from 10 to 110: centred they start at 10 + (100 - 30) /
  // 2 = 45, and right aligned at 110 - 30 = 80.
  EXPECT_FLOAT_EQ(LayOutText("abc", box, 10, false, eng::TextAlign::Center, &Fixed).lines[0].x, 45);
  EXPECT_FLOAT_EQ(LayOutText("abc", box, 10, false, eng::TextAlign::Right, &Fixed).lines[0].x, 80);
}

TEST(TextLayout, FieldKeepsTheEndOfItsTextInView) {
  EXPECT_EQ(ScrollToFit("abcdef", 100, 10, &Fixed), 0u);
  // Twelve characters need 120, so two are dropped. The result is the byte offset of the first one
  // kept.
  EXPECT_EQ(ScrollToFit("abcdefghijkl", 100, 10, &Fixed), 2u);
  // Never inside a character: "é" is two bytes.
  EXPECT_EQ(ScrollToFit("éabcdefghij", 100, 10, &Fixed), 2u);
}

TEST(TextLayout, DecodesUtf8AndReadsBadBytesAsReplacement) {
  struct Case {
    std::string bytes;
    uint32_t cp;
    size_t length;
  };
  // The last four are a sequence cut short, an overlong form, an encoded surrogate and a byte
  // UTF-8 does not use. Each has length 1, so a caller that steps by the length moves on and tries
  // the very next byte.
  const Case cases[] = {
      {"A", 'A', 1},       {"\xC3\xA9", 0xE9, 2},   {"\xE6\x97\xA5", 0x65E5, 3}, {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC3", 0xFFFD, 1}, {"\xC0\xAF", 0xFFFD, 1}, {"\xED\xA0\x80", 0xFFFD, 1}, {"\xFF", 0xFFFD, 1}};
  for (const Case& c : cases) {
    size_t len = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, 0, len), c.cp) << c.bytes;
    EXPECT_EQ(len, c.length) << c.bytes;
  }
}

TEST(FontFaces, DejaVuFirstThenTheFallbackThenABox) {
  FontFaces faces;
  std::string warning;
  ASSERT_TRUE(faces.Load(warning)) << warning;
  EXPECT_EQ(faces.FaceFor(false, 'A'), FontFace::Regular);
  EXPECT_EQ(faces.FaceFor(true, 0x0416), FontFace::Bold);       // Cyrillic Zhe
  EXPECT_EQ(faces.FaceFor(false, 0x65E5), FontFace::Fallback);  // CJK "sun"
  EXPECT_EQ(faces.FaceFor(true, 0x3042), FontFace::Fallback);   // Hiragana "a"
  // An emoji, the replacement character and an unassigned code point.
  for (uint32_t none : {0x1F600u, 0xFFFDu, 0x0378u}) {
    EXPECT_EQ(faces.FaceFor(false, none), FontFace::None) << none;
    // Drawn as a box, which takes room like a letter.
    EXPECT_FLOAT_EQ(faces.Advance(false, none, 32), BoxAdvance(32));
  }
  EXPECT_GT(faces.Advance(false, 'W', 32), faces.Advance(false, 'i', 32));
}

TEST(TextOutline, EveryHudColourReadsAgainstItsOutline) {
  const eng::Color colours[] = {{1, 1, 1, 1},          {1, 0.82f, 0.25f, 1},    {0.85f, 0.9f, 1, 1},
                                {0.3f, 1, 0.45f, 1},   {1, 0.45f, 0.2f, 1},     {0.1f, 0.1f, 0.15f, 1},
                                {0.2f, 0.3f, 0.9f, 1}, {0.45f, 0.45f, 0.45f, 1}};
  // WCAG asks for 4.5 for normal text at level AA. The grey of 0.45 leaves little room: by the
  // WCAG formula it reaches about 4.8 against pure white but only 4.4 against pure black.
  for (const eng::Color& c : colours)
    EXPECT_GE(ContrastRatio(c, OutlineFor(c)), 4.5f) << c.r << " " << c.g << " " << c.b;
}

}  // namespace
}  // namespace dropline
#endif
