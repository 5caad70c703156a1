/*
 * Polls the shared race state each frame and activates the menu after a loss.
 */
#include "game/hud/LoseMenu.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void LoseMenu::OnFrame() {
  eng::Object* menu = Menu.Get();
  if (menu && Race(game()).Loose && !menu->ActiveSelf()) menu->SetActive(true);
}

}  // namespace dropline
