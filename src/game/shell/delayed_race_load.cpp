/*
 * The first frame starts a routine that waits without blocking frames, then loads the race scene.
 */
#include "game/shell/delayed_race_load.h"

#include "engine/core/game.h"
#include "game/vocabulary.h"

namespace dropline {

void DelayedRaceLoad::OnFirstFrame() { StartRoutine(LoadLater()); }

eng::Routine DelayedRaceLoad::LoadLater() {
  co_await eng::Wait{0.5};
  game().LoadScene(scenes::kRace);
}

}  // namespace dropline
