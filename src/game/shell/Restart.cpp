/*
 * Loads scene 0, either at once or from a routine that first waits out kRestartDelay.
 */
#include "game/shell/Restart.h"

#include "engine/core/game.h"

namespace dropline {

namespace {
constexpr int kBootScene = 0;
constexpr double kRestartDelay = 5;
}  // namespace

void Restart::onInterstitialAdClosed() { game().LoadScene(kBootScene); }

eng::Routine Restart::Restarting() {
  co_await eng::Wait{kRestartDelay};
  game().LoadScene(kBootScene);
}

// Takes the same steps as Restarting; no reward is granted here.
eng::Routine Restart::RestartingWithReward() {
  co_await eng::Wait{kRestartDelay};
  game().LoadScene(kBootScene);
}

}  // namespace dropline
