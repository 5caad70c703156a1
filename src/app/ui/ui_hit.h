#pragma once
// Which presses belong to the UI, and what Enter presses. Engine data only, so tests need no
// display.
#include "app/host/scene_query.h"
#include "app/ui/layout.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace dropline {

// A press at this window point lands on a shown, enabled button or text field of a canvas (and
// so is not the pointer).
inline bool UiTakesPress(eng::Scene& scene, eng::Vec2 window, eng::Vec2 point) {
  for (const auto& up : scene.Objects()) {
    const eng::Object& o = *up;
    if (o.Destroyed()) continue;
    const auto* b = o.Get<eng::Button>();
    const auto* f = o.Get<eng::TextInputField>();
    if (!((b && b->Enabled()) || (f && f->Enabled()))) continue;
    if (!o.ActiveInHierarchy() || !o.GetInParents<eng::Canvas>()) continue;
    if (CanvasToWindow(eng::ComputeCanvasRect(o), window).Contains(point.x, point.y)) return true;
  }
  return false;
}

// The start button of the first menu, which Enter confirms; null when that menu is not shown.
inline eng::Button* FirstMenuStartButton(eng::Scene& scene) {
  eng::Object* menu = scene.Find("FirstMenu");
  if (!menu) return nullptr;
  for (eng::Button* b : ShownButtons(scene, "start"))
    if (b->GetObject().IsDescendantOf(menu)) return b;
  return menu->GetInChildren<eng::Button>();
}

}  // namespace dropline
