#pragma once
// When the window's screenshot is taken: `--after` seconds of game time from the start, or from
// when the object `--until` names is shown. `--until` and `--fast` (up to a second before the
// shot) get there by playing fixed frames without drawing, so a screenshot of a late moment needs
// no minute of waiting.
#include "app/cli/cli.h"
#include "app/sim/bot.h"
#include "engine/core/game.h"

namespace dropline {

// One frame of the window at 60 a second: what it paces to, and the step of a frame played ahead.
inline constexpr double kFrameSeconds = 1.0 / 60.0;

// Plays ahead as the options ask and returns the game time of the shot. The bot plays the frames
// played ahead when it drives.
double PlayToShot(eng::Game& game, Bot& bot, bool botDrives, const PlayOptions& options);

}  // namespace dropline
