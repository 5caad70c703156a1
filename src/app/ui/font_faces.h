#pragma once
// The font files the UI draws with: DejaVu Sans (normal and bold) for most scripts and Droid
// Sans Fallback for what DejaVu lacks (CJK and more). Answers which file draws a code point and
// how wide it is, without a display, so the layout and the atlas agree on every glyph.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stb_truetype.h"

namespace dropline {

enum class FontFace { Regular, Bold, Fallback, None };

// Glyphs are rasterised at a few sizes and scaled down from the nearest one above; a text is
// never scaled up, and never down by more than half.
float RasterPixels(float px);

// Space for a glyph no font has: it is drawn as an outlined box this wide (at raster size r).
float BoxAdvance(float r);

class FontFaces {
 public:
  FontFaces() = default;
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;
  ~FontFaces();

  static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

  // Reads the two DejaVu files; false (with a warning) when either is missing. The fallback is
  // read the first time a code point needs it.
  bool Load(std::string& warning);
  bool Loaded() const { return regular_.ok && bold_.ok; }

  // The file that draws cp in this weight, or None.
  FontFace FaceFor(bool bold, uint32_t cp);
  // The advance of cp at px pixels, as the atlas draws it: rounded at its raster size.
  float Advance(bool bold, uint32_t cp, float px);
  // The file's bytes, alive as long as this; empty when it did not open.
  std::span<const unsigned char> Data(FontFace face) const;

 private:
  struct File {
    // Mapped, not read: only the pages of the glyphs drawn are ever loaded. Read where there
    // is no mapping (the browser).
    void* mapped = nullptr;
    std::vector<unsigned char> bytes;
    std::span<const unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    bool tried = false;
  };
  static bool Open(File& f, const char* path);
  static void Close(File& f);
  File& Get(FontFace face);

  File regular_, bold_, fallback_;
};

}  // namespace dropline
