/*
 * Polls the race state each frame; a menu hidden while the race is lost reopens.
 */
#include "game/hud/lose_menu.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void LoseMenu::OnFrame() {
  eng::Object* m = menu.Get();
  if (m && Race(game()).Lost() && !m->ActiveSelf()) m->SetActive(true);
}

}  // namespace dropline
