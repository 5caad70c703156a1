#pragma once
// Draws every shown Canvas of the scene with Dear ImGui where the layout puts its elements,
// scaled to the window, and turns presses and typing into Button clicks and field text.
#include <string>
#include <unordered_map>

#include "app/frontend/layout.h"
#include "app/frontend/textures.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"
#include "imgui.h"

namespace dropline {

class UiDrawer {
 public:
  // Loads the normal and bold fonts into ImGui's atlas; call before the first ImGui frame.
  // A missing font file falls back to ImGui's own font, with a warning.
  void Init(TextureCache& textures, std::string& warning);
  // Builds this frame's UI inside an ImGui frame. Returns the button pressed this frame, if any;
  // the caller clicks it once the scene walk is over.
  eng::Button* Draw(eng::Scene& scene, eng::Vec2 window);
  // A text field has the keyboard.
  static bool Typing() { return ImGui::GetIO().WantTextInput; }

 private:
  void DrawTree(eng::Object& o, eng::Vec2 window, float scale);
  void DrawLabel(const eng::TextLabel& label, const WindowRect& r, float px);
  void DrawImage(const eng::Image& image, const WindowRect& r);
  void DrawSlider(const eng::Slider& slider, const WindowRect& r);
  void DrawField(eng::TextInputField& field, const WindowRect& r, const eng::Image* background);
  // Mean colour of a texture's pixels, worked out once per texture.
  eng::Color AverageColour(const eng::Texture* texture);
  void DrawButton(eng::Button& button, const eng::Object& o, const WindowRect& r);

  TextureCache* textures_ = nullptr;
  ImFont* regular_ = nullptr;
  ImFont* bold_ = nullptr;
  ImVector<ImWchar> ranges_;
  eng::Button* pressed_ = nullptr;
  std::unordered_map<const eng::Texture*, eng::Color> averages_;
};

}  // namespace dropline
