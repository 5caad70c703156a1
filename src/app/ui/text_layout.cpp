/*
 * Breaks a text into lines that fit a box and gives each line its pixel position. LayOutText loops
 * over LineEnd, which finds where a line stops, and SkipBreak, which finds where the next begins;
 * Ellipsised replaces the last allowed line when text remains. Positions come in a second pass,
 * once the number of lines is known. Nothing is kept between calls, and widths come only from the
 * caller's advance function.
 */
#include "app/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace dropline {

// Needs i < s.size(). The length stays 1 until the whole sequence has passed, so a caller always
// moves on and retries at the next byte. E2 80 A6 builds 0x2, 0x80, then 0x2026, with length 3.
uint32_t DecodeUtf8(std::string_view s, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  length = 1;
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1Fu, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0Fu, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07u, min = 0x10000;
  else return 0xFFFD;
  if (i + static_cast<size_t>(extra) >= s.size()) return 0xFFFD;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Refuses a value written in more bytes than it needs (below min), surrogates, and anything past
  // the Unicode range.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  length = static_cast<size_t>(extra) + 1;
  return cp;
}

namespace {

// Holds a view and a reference, so the text and the advance function must outlive it.
struct Measure {
  std::string_view text;
  float px;
  bool bold;
  const GlyphAdvance& advance;

  float At(size_t i, size_t& len) const { return advance(bold, DecodeUtf8(text, i, len), px); }
  float Width(size_t from, size_t to) const {
    float w = 0;
    for (size_t i = from, len = 0; i < to; i += len) w += At(i, len);
    return w;
  }
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The end of the next line from `from`: after the last whole word that fits in `width`, or
// inside the first word when even that is too wide. A newline ends a line early.
size_t LineEnd(const Measure& m, size_t from, float width) {
  float w = 0;
  size_t lastBreak = std::string_view::npos;
  size_t i = from, len = 0;
  for (; i < m.text.size(); i += len) {
    const char c = m.text[i];
    if (c == '\n') return i;
    const float a = m.At(i, len);
    // Noted before the width test, so a blank that itself overflows is still a break: with
    // 10-pixel glyphs and width 50, "hello world" ends its line at 5.
    if (IsSpace(c)) lastBreak = i;
    if (w + a > width + 0.01f && i > from)
      return lastBreak != std::string_view::npos && lastBreak > from ? lastBreak : i;
    w += a;
  }
  return i;
}

// Takes one newline at most, so "a\n\nb" keeps its empty middle line.
size_t SkipBreak(std::string_view text, size_t i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i < text.size() && text[i] == '\n') ++i;
  return i;
}

size_t TrimEnd(std::string_view text, size_t from, size_t to) {
  while (to > from && IsSpace(text[to - 1])) --to;
  return to;
}

// The longest start of text[from..] that fits in `width` together with the ellipsis.
std::string Ellipsised(const Measure& m, size_t from, float width) {
  size_t dotsLen = 0;
  const float dots = m.advance(m.bold, DecodeUtf8(kEllipsis, 0, dotsLen), m.px);
  float w = 0;
  size_t end = from;
  for (size_t i = from, len = 0; i < m.text.size() && m.text[i] != '\n'; i += len) {
    const float a = m.At(i, len);
    // Room for the dots is held back at each step; when no glyph fits, the ellipsis stands alone.
    if (w + a + dots > width + 0.01f) break;
    w += a;
    end = i + len;
  }
  end = TrimEnd(m.text, from, end);
  return std::string(m.text.substr(from, end - from)) + std::string(kEllipsis);
}

}  // namespace

TextBlock LayOutText(std::string_view text, const WindowRect& box, float px, bool bold, eng::TextAlign align,
                     const GlyphAdvance& advance) {
  TextBlock block;
  block.px = px;
  if (text.empty() || px <= 0 || box.w <= 0) return block;
  const Measure m{text, px, bold, advance};
  const float lineH = block.LineHeight();
  // The 0.05 forgives a box slightly too short: at px 40 a line is 46, and a height of 90 gives
  // 1.96 + 0.05, so two lines.
  const int maxLines = std::max(1, static_cast<int>(std::floor(box.h / lineH + 0.05f)));

  for (size_t s = 0; s < text.size();) {
    const size_t e = LineEnd(m, s, box.w);
    const size_t next = SkipBreak(text, e);
    const bool last = static_cast<int>(block.lines.size()) + 1 == maxLines;
    TextLine line;
    // Tested after SkipBreak, so blanks at the end of the text do not cause an ellipsis.
    if (last && next < text.size()) {
      line.text = Ellipsised(m, s, box.w);
      block.cut = true;
    } else {
      line.text = std::string(text.substr(s, TrimEnd(text, s, e) - s));
    }
    block.lines.push_back(std::move(line));
    if (block.cut) break;
    s = next;
  }

  const float top = box.y + (box.h - lineH * static_cast<float>(block.lines.size())) * 0.5f + (lineH - px) * 0.5f;
  for (size_t k = 0; k < block.lines.size(); ++k) {
    TextLine& line = block.lines[k];
    const Measure lm{line.text, px, bold, advance};
    line.width = lm.Width(0, line.text.size());
    line.x = box.x;
    if (align == eng::TextAlign::Center) line.x = box.x + (box.w - line.width) * 0.5f;
    else if (align == eng::TextAlign::Right) line.x = box.x + box.w - line.width;
    line.y = top + lineH * static_cast<float>(k);
  }
  return block;
}

// Returns a byte offset. Five 10-pixel glyphs in a width of 35 go 50, 40, 30, so the first two are
// dropped.
size_t ScrollToFit(std::string_view text, float width, float px, const GlyphAdvance& advance) {
  const Measure m{text, px, false, advance};
  size_t start = 0;
  float w = m.Width(0, text.size());
  for (size_t len = 0; w > width && start < text.size(); start += len) w -= m.At(start, len);
  return start;
}

}  // namespace dropline
