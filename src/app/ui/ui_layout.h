#pragma once
// Every text the UI shows this frame, where its lines go and what it must stay inside, walked in
// the order the drawer draws. The drawer draws these blocks; the layout tests check them.
#include <vector>

#include "app/ui/layout.h"
#include "app/ui/text_layout.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace dropline {

enum class TextKind { Label, ButtonLabel, Field };

struct ShownText {
  const eng::Object* object = nullptr;
  TextKind kind = TextKind::Label;
  TextBlock block;
  WindowRect box;    // the element's own rectangle
  WindowRect panel;  // what the text has to stay inside: its panel, button, field or the screen
  bool bold = false;
  eng::Color color{1, 1, 1, 1};
  eng::Color outline{0, 0, 0, 0};  // alpha 0: none
};

// Size of a button's own caption and of a field's text, relative to the element's height.
constexpr float kButtonTextShare = 0.42f;
constexpr float kFieldTextShare = 0.5f;
// Inner margin of a field, relative to its height, on the left and right.
constexpr float kFieldPadShare = 0.3f;

// The outline a text gets so that it reads on any background: dark around light text, light
// around dark text.
eng::Color OutlineFor(eng::Color text);
// Contrast ratio of two colours by relative luminance, 1 to 21.
float ContrastRatio(eng::Color a, eng::Color b);

// The window rectangle an image covers: its own, or the whole window for a backdrop.
WindowRect ImageRect(const eng::Image& image, const WindowRect& own, eng::Vec2 window);

// The shown texts of every shown canvas in draw order.
std::vector<ShownText> ShownTexts(const eng::Scene& scene, eng::Vec2 window, const GlyphAdvance& advance);

}  // namespace dropline
