#include "game/presentation/hide_under_menus.h"

#include "game/scene_edits.h"

namespace dropline {

void HideUnderMenus::OnFrame() {
  bool covered = false;
  for (const auto& m : menus) covered = covered || (m && m->ActiveSelf());
  // Only a change is applied, so whatever else shows these objects in a race keeps its say.
  if (covered == covered_) return;
  covered_ = covered;
  for (const auto& h : hidden) Show(h, !covered);
  for (const auto& l : muted)
    if (l) l->SetEnabled(!covered);
}

}  // namespace dropline
