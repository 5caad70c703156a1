#pragma once
// What the UI of a frame shows, worked out from the scene alone (no display needed): whether
// an opaque picture covers the whole window, so the 3D scene under it cannot be seen, and a
// signature of everything the UI would draw, so an unchanged menu need not be drawn again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/ui/layout.h"

#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace dropline {

struct UiFacts {
  bool coversWindow = false;
  uint64_t signature = 0;
};

class UiInspector {
 public:
  UiFacts Inspect(const eng::Scene& scene, eng::Vec2 window);

 private:
  void Visit(const eng::Object& o, eng::Vec2 window, UiFacts& facts);
  bool Opaque(const eng::Image& image);

  std::unordered_map<const eng::Texture*, bool> opaqueTextures_;  // textures live as long as the game's assets
};

namespace ui_facts_detail {

// FNV-1a over the bytes of each value in turn.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  void Add(eng::Color c) {
    const float f[4] = {c.r, c.g, c.b, c.a};
    Bytes(f, sizeof f);
  }
};

inline bool Enabled(const eng::Component* c) { return c && c->Enabled(); }

inline long Pixels(float v) { return std::lround(v); }

}  // namespace ui_facts_detail

inline bool UiInspector::Opaque(const eng::Image& image) {
  eng::Color c = image.color;
  if (image.sprite) {
    const eng::Texture* t = image.sprite->texture;
    if (!t || t->Pixels().empty()) return false;  // a picture file's pixels are not known here
    c.a *= image.sprite->tint.a;
    auto [it, added] = opaqueTextures_.try_emplace(t, true);
    if (added)
      for (size_t i = 3; i < t->rgba.size(); i += 4)
        if (t->rgba[i] != 255) {
          it->second = false;
          break;
        }
    if (!it->second) return false;
  }
  return c.a >= 1.0f && image.fillAmount >= 1.0f;
}

inline void UiInspector::Visit(const eng::Object& o, eng::Vec2 window, UiFacts& facts) {
  if (o.Destroyed() || !o.ActiveSelf()) return;
  const eng::CanvasRect cr = eng::ComputeCanvasRect(o);
  const WindowRect r = CanvasToWindow(cr, window);
  ui_facts_detail::Hasher h{facts.signature};
  // Edges and text sizes in whole pixels: a step smaller than a pixel (most steps of a slow
  // pulse) is not a change a player can see, and need not be drawn.
  using ui_facts_detail::Pixels;
  h.Add(Pixels(r.x));
  h.Add(Pixels(r.y));
  h.Add(Pixels(r.x + r.w));
  h.Add(Pixels(r.y + r.h));
  if (const auto* image = o.Get<eng::Image>(); ui_facts_detail::Enabled(image)) {
    h.Add(image->sprite);
    h.Add(image->color);
    h.Add(image->fillAmount);
    h.Add(image->radial);
    if (image->sprite) h.Add(image->sprite->tint);
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= window.x && r.y + r.h >= window.y && Opaque(*image))
      facts.coversWindow = true;
  }
  if (const auto* slider = o.Get<eng::Slider>(); ui_facts_detail::Enabled(slider)) h.Add(slider->Value());
  if (const auto* label = o.Get<eng::TextLabel>(); ui_facts_detail::Enabled(label)) {
    h.Add(label->text);
    h.Add(label->font);
    h.Add(Pixels(label->fontSize * CanvasScale(window) * std::fabs(cr.scale.y)));
    h.Add(label->color);
    h.Add(label->align);
  }
  if (const auto* field = o.Get<eng::TextInputField>(); ui_facts_detail::Enabled(field)) h.Add(field->text);
  if (const auto* button = o.Get<eng::Button>(); ui_facts_detail::Enabled(button)) h.Add(button->label);
  facts.signature = h.h;
  for (const eng::Object* c : o.Children())
    if (!c->Get<eng::Canvas>()) Visit(*c, window, facts);
}

// The same walk as the drawing: every shown canvas's tree, a nested canvas where the scan reaches it.
inline UiFacts UiInspector::Inspect(const eng::Scene& scene, eng::Vec2 window) {
  UiFacts facts;
  ui_facts_detail::Hasher h;
  h.Add(window.x);
  h.Add(window.y);
  facts.signature = h.h;
  if (CanvasScale(window) <= 0) return facts;
  for (const auto& up : scene.Objects()) {
    const eng::Object& o = *up;
    if (o.Destroyed() || !o.Get<eng::Canvas>() || !o.ActiveInHierarchy()) continue;
    for (const eng::Object* c : o.Children()) Visit(*c, window, facts);
  }
  return facts;
}

}  // namespace dropline
