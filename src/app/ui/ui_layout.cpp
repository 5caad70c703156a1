/*
 * Collects the texts a frame shows, each with its rectangle, pixel size, colours and laid-out
 * lines. ShownTexts scans the scene for active canvases and hands their children to Walk::Tree,
 * which descends parent first and passes down the panel a text has to stay inside. Tree sends each
 * candidate through Walk::Add, which drops what could not be seen and measures the rest with the
 * caller's glyph widths. The walk shares one growing list and a mark in it; the texts before the
 * mark are cut off only when the scan is over.
 */
#include "app/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

namespace dropline {

namespace {

// Undoes the sRGB curve, since luminance weights hold for linear light: 0.5 becomes about 0.214.
float Channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float Luminance(eng::Color c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }

bool Enabled(const eng::Component* c) { return c && c->Enabled(); }

// Looks at descendants only, not at the object itself; an inactive child hides everything below
// it.
bool HasLabelBelow(const eng::Object& o) {
  for (const eng::Object* c : o.Children())
    if (c->ActiveSelf() && (c->Get<eng::TextLabel>() || HasLabelBelow(*c))) return true;
  return false;
}

struct Walk {
  eng::Vec2 window;
  float scale;
  const GlyphAdvance& advance;
  std::vector<ShownText> out;
  int order = 0;
  size_t hiddenBefore = 0;  // texts before the last opaque backdrop are behind it

  // Returns null for blank, tiny or nearly clear text. The pointer goes into the growing list, so
  // use it before the next Add.
  ShownText* Add(const eng::Object& o, TextKind kind, std::string_view text, const WindowRect& box,
                 const WindowRect& panel, float px, bool bold, eng::TextAlign align, eng::Color color) {
    if (text.find_first_not_of(" \t\n") == std::string_view::npos || px < 1 || color.a <= 0.01f) return nullptr;
    ShownText t;
    t.object = &o;
    t.kind = kind;
    t.box = box;
    t.panel = panel;
    t.bold = bold;
    t.color = color;
    t.block = LayOutText(text, box, px, bold, align, advance);
    out.push_back(std::move(t));
    return &out.back();
  }

  void Tree(const eng::Object& o, const WindowRect& panel) {
    if (o.Destroyed() || !o.ActiveSelf()) return;
    const eng::CanvasRect cr = eng::ComputeCanvasRect(o);
    const WindowRect r = CanvasToWindow(cr, window);
    const auto* image = o.Get<eng::Image>();
    const auto* label = o.Get<eng::TextLabel>();
    const auto* field = o.Get<eng::TextInputField>();
    const auto* button = o.Get<eng::Button>();
    // A picture behind a text is the panel it sits on; a backdrop is the screen itself.
    WindowRect inner = panel;
    if (Enabled(image) && !image->coversScreen && r.w > 0 && r.h > 0) inner = r;
    // With five texts gathered this becomes 5, and those five are dropped at the end. The
    // backdrop's own label is added afterwards and stays.
    if (Enabled(image) && image->coversScreen && image->sprite && image->color.a >= 0.99f) hiddenBefore = out.size();
    if (Enabled(label)) {
      if (ShownText* t = Add(o, TextKind::Label, label->text, r, inner, label->fontSize * scale * std::fabs(cr.scale.y),
                             label->font && label->font->bold, label->align, label->color))
        t->outline = OutlineFor(label->color);
    }
    if (Enabled(field)) {
      // A field 200 by 40 gets 20 px text and 12 px margins, leaving 176 for the text.
      const float px = std::max(8.0f, r.h * kFieldTextShare);
      const float pad = r.h * kFieldPadShare;
      WindowRect textBox{r.x + pad, r.y, std::max(0.0f, r.w - 2 * pad), r.h};
      // A single line that keeps its end in view, as the field scrolls to the caret.
      const std::string_view text = field->text;
      const std::string_view tail = text.substr(ScrollToFit(text, textBox.w, px, advance));
      Add(o, TextKind::Field, tail, textBox, r, px, false, eng::TextAlign::Left, {0, 0, 0, 1});
    }
    // A disabled button is still shown (dimmed), and so is its label.
    if (button && !HasLabelBelow(o) && !button->label.empty()) {
      const eng::Color ink = button->Enabled() ? eng::Color{1, 1, 1, 1} : eng::Color{0.8f, 0.8f, 0.82f, 1};
      if (ShownText* t = Add(o, TextKind::ButtonLabel, button->label, r, r, std::max(8.0f, r.h * kButtonTextShare),
                             true, eng::TextAlign::Center, ink))
        t->outline = OutlineFor(t->color);
    }
    for (const eng::Object* c : o.Children())
      if (!c->Get<eng::Canvas>()) Tree(*c, inner);
  }
};

}  // namespace

// Keeps the text's alpha so both fade together; a tie goes to black. Pure red contrasts 5.25 with
// black and 4.0 with white, so it gets black.
eng::Color OutlineFor(eng::Color text) {
  const eng::Color black{0, 0, 0, text.a}, white{1, 1, 1, text.a};
  return ContrastRatio(text, black) >= ContrastRatio(text, white) ? black : white;
}

float ContrastRatio(eng::Color a, eng::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

WindowRect ImageRect(const eng::Image& image, const WindowRect& own, eng::Vec2 window) {
  return image.coversScreen ? WindowRect{0, 0, window.x, window.y} : own;
}

std::vector<ShownText> ShownTexts(const eng::Scene& scene, eng::Vec2 window, const GlyphAdvance& advance) {
  Walk walk{window, CanvasScale(window), advance, {}, 0, 0};
  if (walk.scale <= 0) return {};
  const WindowRect screen{0, 0, window.x, window.y};
  for (const auto& up : scene.Objects()) {
    const eng::Object& o = *up;
    // A canvas inside another lays out on its own and is reached by this scan.
    if (o.Destroyed() || !o.Get<eng::Canvas>() || !o.ActiveInHierarchy()) continue;
    for (const eng::Object* c : o.Children()) walk.Tree(*c, screen);
  }
  walk.out.erase(walk.out.begin(), walk.out.begin() + static_cast<std::ptrdiff_t>(walk.hiddenBefore));
  // A member is not moved implicitly on return; without the move the list would be copied.
  return std::move(walk.out);
}

}  // namespace dropline
