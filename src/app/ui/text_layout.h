#pragma once
// Where a text's lines go inside its rectangle: word-wrapped, as many lines as fit, the last
// one ellipsised when the text runs on. Pure layout over a glyph measure, shared by the UI
// drawer and the layout tests, so both see the same lines.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/layout.h"
#include "engine/ui/ui.h"

namespace dropline {

// The code point at s[i] and its length in bytes; ill-formed bytes read as one U+FFFD each.
uint32_t DecodeUtf8(std::string_view s, size_t i, size_t& length);

// Width in pixels of one code point drawn at px pixels.
using GlyphAdvance = std::function<float(bool bold, uint32_t codepoint, float px)>;

// Line height as a multiple of the text size.
constexpr float kLineSpacing = 1.15f;
constexpr std::string_view kEllipsis = "\u2026";

struct TextLine {
  std::string text;  // what is drawn, with the ellipsis if it was cut
  float x = 0, y = 0, width = 0;
};

struct TextBlock {
  std::vector<TextLine> lines;
  float px = 0;
  bool cut = false;  // the text did not fit and ends in an ellipsis
  float LineHeight() const { return px * kLineSpacing; }
};

// Lays out `text` at px pixels inside `box` with the given alignment. Only the part that is
// shown is measured, so a text of any length costs what its box holds.
TextBlock LayOutText(std::string_view text, const WindowRect& box, float px, bool bold, eng::TextAlign align,
                     const GlyphAdvance& advance);

// The shown part of a single-line text that must end at the right edge: the field keeps its
// caret end in view by dropping characters at the front.
size_t ScrollToFit(std::string_view text, float width, float px, const GlyphAdvance& advance);

}  // namespace dropline
