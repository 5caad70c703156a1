/*
 * Starts a routine on the first frame that waits 0.5, then loads scene 1.
 */
#include "game/shell/LoadSceneGame.h"

#include "engine/core/game.h"

namespace dropline {

void LoadSceneGame::OnFirstFrame() { StartRoutine(LoadLater()); }

eng::Routine LoadSceneGame::LoadLater() {
  co_await eng::Wait{0.5};
  game().LoadScene(1);
}

}  // namespace dropline
