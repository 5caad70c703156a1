#pragma once
// Null-safe edits of scene objects and labels that several behaviours make: a reference that is
// not wired (or whose target is gone) is skipped, never dereferenced.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace dropline {

inline void Show(eng::Object* o, bool shown) {
  if (o) o->SetActive(shown);
}
inline void Show(const eng::Ref<eng::Object>& o, bool shown) { Show(o.Get(), shown); }
inline bool Shown(const eng::Ref<eng::Object>& o) { return o && o->ActiveSelf(); }

inline void SetText(const eng::Ref<eng::TextLabel>& label, const std::string& text) {
  if (auto* l = label.Get()) l->text = text;
}
// Adds " suffix" to the label's text.
inline void AppendText(const eng::Ref<eng::TextLabel>& label, const std::string& suffix) {
  if (auto* l = label.Get()) l->text += " " + suffix;
}

}  // namespace dropline
