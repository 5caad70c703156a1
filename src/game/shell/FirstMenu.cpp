/*
 * Copies the label's text into the race state; with no label, PlayerName keeps its value.
 */
#include "game/shell/FirstMenu.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void FirstMenu::OnFirstFrame() { Mirror(); }

void FirstMenu::OnFrame() { Mirror(); }

void FirstMenu::Mirror() {
  if (TextInputField) Race(game()).PlayerName = TextInputField->text;
}

}  // namespace dropline
