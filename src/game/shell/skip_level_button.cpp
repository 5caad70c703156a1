/*
 * A press leaves the whole change of race state to DeclareQualified.
 */
#include "game/shell/skip_level_button.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void SkipLevelButton::Press() { Race(game()).DeclareQualified(); }

}  // namespace dropline
