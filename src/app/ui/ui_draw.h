#pragma once
// Draws every shown Canvas of the scene with Dear ImGui where the layout puts its elements,
// scaled to the window, and turns presses and typing into Button clicks and field text.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/textures.h"
#include "app/ui/glyph_atlas.h"
#include "app/ui/layout.h"
#include "app/ui/ui_layout.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"
#include "imgui.h"

namespace dropline {

class UiDrawer {
 public:
  // Reads the fonts; a missing font file falls back to ImGui's own font, with a warning.
  void Init(TextureCache& textures, std::string& warning);
  // Before each ImGui frame: lays out the shown texts and puts their glyphs in the atlas.
  void Prepare(const eng::Scene& scene, eng::Vec2 window);
  // Before Prepare: a text this frame draws with ImGui's default font, outside the scene's UI.
  void NeedDefaultFont(std::string_view text) { atlas_.NeedDefault(text); }
  // Builds this frame's UI inside an ImGui frame. Returns the button pressed this frame, if any;
  // the caller clicks it once the scene walk is over.
  eng::Button* Draw(eng::Scene& scene, eng::Vec2 window);
  // The font atlas's size and glyph count, for the frame statistics.
  std::string AtlasSummary() const;
  // A text field has the keyboard.
  static bool Typing() { return ImGui::GetIO().WantTextInput; }

 private:
  void DrawTree(eng::Object& o, eng::Vec2 window, float scale);
  const ShownText* Text(const eng::Object& o, TextKind kind) const;
  void DrawText(const ShownText& text);
  void DrawImage(const eng::Image& image, const WindowRect& r, eng::Vec2 window, float scale);
  void DrawNineSlice(const eng::Sprite& sprite, const WindowRect& r, ImTextureID tex, ImU32 col, float scale);
  void DrawSlider(const eng::Slider& slider, const WindowRect& r);
  void DrawField(eng::TextInputField& field, const WindowRect& r, const eng::Image* background);
  // Mean colour of a texture's pixels, worked out once per texture.
  eng::Color AverageColour(const eng::Texture* texture);
  void DrawButton(eng::Button& button, const eng::Object& o, const WindowRect& r);

  TextureCache* textures_ = nullptr;
  GlyphAtlas atlas_;
  std::vector<ShownText> texts_;
  std::unordered_map<uintptr_t, size_t> textIndex_;
  eng::Button* pressed_ = nullptr;
  std::unordered_map<const eng::Texture*, eng::Color> averages_;
};

}  // namespace dropline
