#pragma once
// The UI's font atlas holds what is drawn: the glyphs of the shown texts, at the raster sizes
// they are drawn from, added when a glyph first appears. One channel of coverage, so it costs a
// quarter of a colour atlas. Rebuilt between frames, never inside one.
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/gl.h"
#include "app/ui/font_faces.h"
#include "imgui.h"

namespace dropline {

class GlyphAtlas {
 public:
  // Reads the fonts; false with a warning when DejaVu is missing (ImGui's own font is used).
  bool Init(std::string& warning);
  ~GlyphAtlas();

  // Records the glyphs of a text about to be drawn at px pixels.
  void Need(bool bold, float px, std::string_view text);
  // Records the glyphs of a text drawn with ImGui's default font (the first one built).
  void NeedDefault(std::string_view text);
  // Before the frame: rebuilds and uploads the atlas when a glyph or size is new. Needs the GL
  // context and the ImGui OpenGL backend initialised.
  void Update();
  // The font to draw px-pixel text with; null only before the first Update.
  ImFont* Font(bool bold, float px) const;
  // Advance of a code point as this atlas draws it (see FontFaces::Advance), cached.
  float Advance(bool bold, uint32_t cp, float px);

  int Width() const { return width_; }
  int Height() const { return height_; }
  size_t GlyphCount() const;

 private:
  using Key = std::pair<bool, int>;  // bold, raster size
  void Build();
  void Upload(const unsigned char* alpha, int w, int h);

  FontFaces faces_;
  bool fonts_ = false;
  std::map<Key, std::set<ImWchar>> glyphs_;
  std::map<Key, ImFont*> built_;
  std::vector<std::vector<ImWchar>> ranges_;  // alive while ImGui builds from them
  std::unordered_map<uint64_t, float> advances_;
  bool dirty_ = true;
  bool backendReady_ = false;
  GLuint texture_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace dropline
