/*
 * Opens font files on demand, picks the face that has a glyph for a code point and measures its
 * advance. Each file is tried once, and one that fails keeps no bytes. Widths are taken at one of
 * four raster sizes and scaled to the size asked for.
 */
#include "app/frontend/font_faces.h"

#include <cmath>
#include <fstream>

namespace dropline {

float RasterPixels(float px) {
  for (float r : {16.0f, 32.0f, 64.0f})
    if (px <= r) return r;
  return 128;
}

float BoxAdvance(float r) { return std::round(r * 0.62f); }

bool FontFaces::Open(File& f, const char* path) {
  // Set before anything can fail, so a missing file is not opened again on later lookups.
  f.tried = true;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // One read of the whole file: a character at a time costs milliseconds at start-up.
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  f.bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(f.bytes.data()), size)) f.bytes.clear();
  // The font info points into f.bytes, so the bytes must stay unchanged while the face is in use.
  f.ok =
      !f.bytes.empty() && stbtt_InitFont(&f.info, f.bytes.data(), stbtt_GetFontOffsetForIndex(f.bytes.data(), 0)) != 0;
  if (!f.ok) f.bytes.clear();
  return f.ok;
}

bool FontFaces::Load(std::string& warning) {
  if (!regular_.tried) Open(regular_, kRegularFile);
  if (!bold_.tried) Open(bold_, kBoldFile);
  if (!Loaded()) warning = "dropline: DejaVu fonts not found (install fonts-dejavu-core); using the built-in font";
  return Loaded();
}

FontFaces::File& FontFaces::Get(FontFace face) {
  if (face == FontFace::Fallback && !fallback_.tried) Open(fallback_, kFallbackFile);
  return face == FontFace::Regular ? regular_ : face == FontFace::Bold ? bold_ : fallback_;
}

// Opens nothing: the fallback's bytes are empty until Get has loaded them.
const std::vector<unsigned char>& FontFaces::Data(FontFace face) const {
  return face == FontFace::Regular ? regular_.bytes : face == FontFace::Bold ? bold_.bytes : fallback_.bytes;
}

FontFace FontFaces::FaceFor(bool bold, uint32_t cp) {
  // The UI's text engine holds 16-bit code points; anything above (emoji) has no glyph.
  if (cp > 0xFFFF || cp == 0xFFFD || cp < 0x20) return FontFace::None;
  for (FontFace face : {bold ? FontFace::Bold : FontFace::Regular, FontFace::Fallback}) {
    File& f = Get(face);
    // Glyph index 0 means the font lacks the character, so the search goes on to the fallback.
    if (f.ok && stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp)) != 0) return face;
  }
  return FontFace::None;
}

float FontFaces::Advance(bool bold, uint32_t cp, float px) {
  const float r = RasterPixels(px);
  const FontFace face = FaceFor(bold, cp);
  // At 20 px the raster size is 32, the box is round(19.84) = 20 wide, and the result is 20 * 20 /
  // 32 = 12.5.
  if (face == FontFace::None) return BoxAdvance(r) * px / r;
  File& f = Get(face);
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &advance, &lsb);
  return std::round(static_cast<float>(advance) * stbtt_ScaleForPixelHeight(&f.info, r)) * px / r;
}

}  // namespace dropline
