/*
 * Passes the press straight to FinishLine::DeclareWon and keeps no state.
 */
#include "game/shell/skip_level_button.h"

#include "engine/core/game.h"
#include "game/hud/finish_line.h"

namespace dropline {

void SkipLevelButton::Press() { FinishLine::DeclareWon(game()); }

}  // namespace dropline
