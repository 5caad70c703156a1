/*
 * The immediate route and both delayed ones end in the same load of the boot scene; the two
 * routines have identical bodies and share kRestartDelay.
 */
#include "game/shell/boot_restart.h"

#include "engine/core/game.h"
#include "game/vocabulary.h"

namespace dropline {

namespace {
constexpr double kRestartDelay = 5;
}  // namespace

void BootRestart::OnInterstitialClosed() { game().LoadScene(scenes::kBoot); }

eng::Routine BootRestart::RestartLater() {
  co_await eng::Wait{kRestartDelay};
  game().LoadScene(scenes::kBoot);
}

eng::Routine BootRestart::RestartLaterWithReward() {
  co_await eng::Wait{kRestartDelay};
  game().LoadScene(scenes::kBoot);
}

}  // namespace dropline
