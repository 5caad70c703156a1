/*
 * Opens up to three font files and measures text with them through stb_truetype. Load opens the
 * regular and bold faces, while the fallback waits until it is asked for. Advance picks a face
 * with FaceFor, measures at one of four raster sizes and scales the result to the wanted size.
 * Each file is tried once, and the bytes of one that opened stay held until Close.
 */
#include "app/ui/font_faces.h"

#include <cmath>
#include <fstream>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dropline {

// Rounds up to a raster size: 20 gives 32, and anything above 64 gives 128.
float RasterPixels(float px) {
  for (float r : {16.0f, 32.0f, 64.0f})
    if (px <= r) return r;
  return 128;
}

// Width for a character without a glyph: at 32 it is 19.84, rounded to 20.
float BoxAdvance(float r) { return std::round(r * 0.62f); }

bool FontFaces::Open(File& f, const char* path) {
  f.tried = true;
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      f.mapped = m;
      f.data = {static_cast<const unsigned char*>(m), static_cast<size_t>(st.st_size)};
    }
  }
  close(fd);
#else
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  if (size > 0) {
    f.bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (in.read(reinterpret_cast<char*>(f.bytes.data()), size)) f.data = f.bytes;
  }
#endif
  // The font info keeps pointing into data, so the bytes must stay in place while the face is
  // used.
  f.ok = !f.data.empty() && stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)) != 0;
  if (!f.ok) Close(f);
  return f.ok;
}

void FontFaces::Close(File& f) {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  // Needs the size of data, so it comes before data is reset.
  if (f.mapped) munmap(f.mapped, f.data.size());
#endif
  f.mapped = nullptr;
  f.bytes.clear();
  f.data = {};
  f.ok = false;
}

FontFaces::~FontFaces() {
  for (File* f : {&regular_, &bold_, &fallback_}) Close(*f);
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

// Opens nothing: the fallback's span stays empty until Get has tried that file.
std::span<const unsigned char> FontFaces::Data(FontFace face) const {
  return face == FontFace::Regular ? regular_.data : face == FontFace::Bold ? bold_.data : fallback_.data;
}

FontFace FontFaces::FaceFor(bool bold, uint32_t cp) {
  // The UI's text engine holds 16-bit code points; anything above (emoji) has no glyph.
  if (cp > 0xFFFF || cp == 0xFFFD || cp < 0x20) return FontFace::None;
  for (FontFace face : {bold ? FontFace::Bold : FontFace::Regular, FontFace::Fallback}) {
    File& f = Get(face);
    if (f.ok && stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp)) != 0) return face;
  }
  return FontFace::None;
}

float FontFaces::Advance(bool bold, uint32_t cp, float px) {
  const float r = RasterPixels(px);
  const FontFace face = FaceFor(bold, cp);
  if (face == FontFace::None) return BoxAdvance(r) * px / r;
  File& f = Get(face);
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &advance, &lsb);
  // Rounded to whole pixels at the raster size before scaling: 19 at 32 becomes 11.875 for a px of
  // 20.
  return std::round(static_cast<float>(advance) * stbtt_ScaleForPixelHeight(&f.info, r)) * px / r;
}

}  // namespace dropline
