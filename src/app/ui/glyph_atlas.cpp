#include "app/ui/glyph_atlas.h"

#include <cmath>

#include "app/ui/text_layout.h"
#include "backends/imgui_impl_opengl3.h"

namespace dropline {

namespace {

constexpr ImWchar kBox = 0xFFFD;  // what ImGui draws for any glyph it lacks: our box
constexpr float kSmallest = 16;   // the raster size kept even with no text shown

struct BoxShape {
  int x, y, w, h, stroke;
  float advance;
};

BoxShape BoxFor(float r) {
  const int side = static_cast<int>(std::round(r * 0.08f));
  const float advance = BoxAdvance(r);
  return {side,
          static_cast<int>(std::round(r * 0.22f)),
          static_cast<int>(advance) - 2 * side,
          static_cast<int>(std::round(r * 0.6f)),
          std::max(1, static_cast<int>(std::round(r / 14))),
          advance};
}

// Fills a custom rectangle of the atlas with an outlined box.
void PaintBox(unsigned char* alpha, int atlasWidth, const ImFontAtlasCustomRect& rect, int stroke) {
  for (int y = 0; y < rect.Height; ++y)
    for (int x = 0; x < rect.Width; ++x) {
      const bool edge = x < stroke || y < stroke || x >= rect.Width - stroke || y >= rect.Height - stroke;
      alpha[(rect.Y + y) * atlasWidth + rect.X + x] = edge ? 255 : 0;
    }
}

// ImGui copies a font file for every font added to the atlas unless the atlas owns it, and
// frees what it owns when cleared. Every size and weight shares the files of FontFaces, so they
// are added as owned (no copies: five fonts would be 4 MiB of them) and taken back before any
// clear, which then frees nothing.
void KeepFontData(ImFontAtlas& atlas) {
  for (ImFontConfig& cfg : atlas.ConfigData) cfg.FontDataOwnedByAtlas = false;
}

}  // namespace

bool GlyphAtlas::Init(std::string& warning) {
  fonts_ = faces_.Load(warning);
  glyphs_[{false, static_cast<int>(kSmallest)}];
  return fonts_;
}

GlyphAtlas::~GlyphAtlas() {
  if (ImGui::GetCurrentContext()) KeepFontData(*ImGui::GetIO().Fonts);
  if (texture_) glDeleteTextures(1, &texture_);
}

void GlyphAtlas::Need(bool bold, float px, std::string_view text) {
  if (!fonts_) return;
  std::set<ImWchar>& set = glyphs_[{bold, static_cast<int>(RasterPixels(px))}];
  if (set.empty()) dirty_ = true;
  for (size_t i = 0, len = 0; i < text.size(); i += len) {
    const uint32_t cp = DecodeUtf8(text, i, len);
    if (cp > 0xFFFF || cp == kBox || cp < 0x20) continue;  // drawn as the box every font has
    if (set.insert(static_cast<ImWchar>(cp)).second) dirty_ = true;
  }
}

void GlyphAtlas::NeedDefault(std::string_view text) {
  // Fonts are built in key order, so the first key is ImGui's default font.
  if (fonts_ && !glyphs_.empty())
    Need(glyphs_.begin()->first.first, static_cast<float>(glyphs_.begin()->first.second), text);
}

float GlyphAtlas::Advance(bool bold, uint32_t cp, float px) {
  const float r = RasterPixels(px);
  const uint64_t key = (static_cast<uint64_t>(cp) << 9) | (static_cast<uint64_t>(r) << 1) | (bold ? 1u : 0u);
  auto it = advances_.find(key);
  if (it == advances_.end()) it = advances_.emplace(key, faces_.Advance(bold, cp, r)).first;
  return it->second * px / r;
}

ImFont* GlyphAtlas::Font(bool bold, float px) const {
  auto it = built_.find({bold, static_cast<int>(RasterPixels(px))});
  if (it != built_.end()) return it->second;
  return built_.empty() ? nullptr : built_.begin()->second;
}

size_t GlyphAtlas::GlyphCount() const {
  size_t n = 0;
  for (const auto& [key, set] : glyphs_) n += set.size();
  return n;
}

void GlyphAtlas::Update() {
  if (!backendReady_) {
    // The backend makes its own colour atlas once; ours replaces it.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    backendReady_ = true;
    dirty_ = true;
  }
  if (!dirty_) return;
  dirty_ = false;
  Build();
}

void GlyphAtlas::Build() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas& atlas = *io.Fonts;
  KeepFontData(atlas);
  atlas.Clear();
  atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
  built_.clear();
  ranges_.clear();
  io.FontDefault = nullptr;
  if (!fonts_) {
    built_[{false, static_cast<int>(kSmallest)}] = atlas.AddFontDefault();
  } else {
    std::vector<std::pair<int, BoxShape>> boxes;
    for (const auto& [key, set] : glyphs_) {
      const auto [bold, size] = key;
      const auto r = static_cast<float>(size);
      // One source per file, each given only the glyphs it is first to have.
      std::vector<ImWchar> own, fallback;
      for (ImWchar c : set) {
        const FontFace face = faces_.FaceFor(bold, c);
        if (face == FontFace::Fallback) fallback.insert(fallback.end(), {c, c});
        else if (face != FontFace::None) own.insert(own.end(), {c, c});
      }
      if (own.empty()) own = {' ', ' '};
      own.push_back(0);
      ranges_.push_back(std::move(own));
      ImFontConfig cfg;
      cfg.FontDataOwnedByAtlas = true;  // not so: see KeepFontData
      cfg.OversampleH = cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      const std::span<const unsigned char> data = faces_.Data(bold ? FontFace::Bold : FontFace::Regular);
      ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                                                r, &cfg, ranges_.back().data());
      if (!fallback.empty()) {
        fallback.push_back(0);
        ranges_.push_back(std::move(fallback));
        cfg.MergeMode = true;
        const std::span<const unsigned char> more = faces_.Data(FontFace::Fallback);
        atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(more.data()), static_cast<int>(more.size()), r, &cfg,
                                   ranges_.back().data());
      }
      const BoxShape box = BoxFor(r);
      boxes.push_back({atlas.AddCustomRectFontGlyph(font, kBox, box.w, box.h, box.advance,
                                                    ImVec2(static_cast<float>(box.x), static_cast<float>(box.y))),
                       box});
      built_[key] = font;
    }
    atlas.Build();
    unsigned char* alpha = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &w, &h);
    for (const auto& [index, box] : boxes) PaintBox(alpha, w, *atlas.GetCustomRectByIndex(index), box.stroke);
  }
  unsigned char* alpha = nullptr;
  atlas.GetTexDataAsAlpha8(&alpha, &width_, &height_);
  Upload(alpha, width_, height_);
  atlas.ClearTexData();
  io.FontDefault = built_.begin()->second;
}

void GlyphAtlas::Upload(const unsigned char* alpha, int w, int h) {
  if (!texture_) glGenTextures(1, &texture_);
  GLint last = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  // WebGL has no texture swizzle: white with the coverage as alpha, four bytes a pixel.
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) rgba[i * 4 + 3] = alpha[i];
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
  // Coverage in one channel, read as white with that alpha, as ImGui's shader expects.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
#endif
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
  ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)));
}

}  // namespace dropline
