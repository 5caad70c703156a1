/*
 * Walks the active canvas trees without drawing, folding what it finds into one running hash and
 * noting whether an opaque image spans the window. Inspect seeds the hash with the window size,
 * and Visit carries it from object to object through UiFacts, so the order of objects matters as
 * well as their values. Opaque remembers its pixel scan per texture across calls.
 */
#include "app/frontend/ui_facts.h"

#include <cstring>
#include <string>

#include "app/frontend/layout.h"

namespace dropline {

namespace {

// FNV-1a over the bytes of each value in turn.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes, so a type with padding would give unstable results, and a pointer counts
  // by its address.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  // The length goes first so that neighbouring texts cannot blend: "ab", "c" and "a", "bc" hash
  // different bytes.
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  void Add(eng::Color c) {
    const float f[4] = {c.r, c.g, c.b, c.a};
    Bytes(f, sizeof f);
  }
};

bool Enabled(const eng::Component* c) { return c && c->Enabled(); }

}  // namespace

bool UiInspector::Opaque(const eng::Image& image) {
  eng::Color c = image.color;
  if (image.sprite) {
    const eng::Texture* t = image.sprite->texture;
    if (!t || t->rgba.empty()) return false;  // a picture file's pixels are not known here
    c.a *= image.sprite->tint.a;
    // Entered as opaque, then corrected at the first alpha byte below 255. Later calls reuse the
    // answer without scanning.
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

void UiInspector::Visit(const eng::Object& o, eng::Vec2 window, UiFacts& facts) {
  if (o.Destroyed() || !o.ActiveSelf()) return;
  const eng::CanvasRect cr = eng::ComputeCanvasRect(o);
  const WindowRect r = CanvasToWindow(cr, window);
  // Continues from the signature so far instead of starting afresh.
  Hasher h{facts.signature};
  h.Add(r.x);
  h.Add(r.y);
  h.Add(r.w);
  h.Add(r.h);
  h.Add(cr.scale.y);
  if (const auto* image = o.Get<eng::Image>(); Enabled(image)) {
    h.Add(image->sprite);
    h.Add(image->color);
    h.Add(image->fillAmount);
    h.Add(image->radial);
    if (image->sprite) h.Add(image->sprite->tint);
    // The cheap edge tests come first, so pixels are scanned only for an image that spans the
    // window.
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= window.x && r.y + r.h >= window.y && Opaque(*image))
      facts.coversWindow = true;
  }
  if (const auto* slider = o.Get<eng::Slider>(); Enabled(slider)) h.Add(slider->Value());
  if (const auto* label = o.Get<eng::TextLabel>(); Enabled(label)) {
    h.Add(label->text);
    h.Add(label->font);
    h.Add(label->fontSize);
    h.Add(label->color);
    h.Add(label->align);
  }
  if (const auto* field = o.Get<eng::TextInputField>(); Enabled(field)) h.Add(field->text);
  if (const auto* button = o.Get<eng::Button>(); Enabled(button)) h.Add(button->label);
  // Stored before the children are visited, since each of them picks the hash up from here.
  facts.signature = h.h;
  for (const eng::Object* c : o.Children())
    if (!c->Get<eng::Canvas>()) Visit(*c, window, facts);
}

// The same walk as the drawing: every shown canvas's tree, a nested canvas where the scan reaches it.
UiFacts UiInspector::Inspect(const eng::Scene& scene, eng::Vec2 window) {
  UiFacts facts;
  Hasher h;
  h.Add(window.x);
  h.Add(window.y);
  facts.signature = h.h;
  // With no usable scale there is nothing to walk, and the signature covers the window size alone.
  if (CanvasScale(window) <= 0) return facts;
  for (const auto& up : scene.Objects()) {
    const eng::Object& o = *up;
    if (o.Destroyed() || !o.Get<eng::Canvas>() || !o.ActiveInHierarchy()) continue;
    for (const eng::Object* c : o.Children()) Visit(*c, window, facts);
  }
  return facts;
}

}  // namespace dropline
