/*
 * Toggles the runners' Climber components, looked up afresh on each call.
 */
#include "game/level/runner_switch.h"

#include "game/runners/climber.h"

namespace dropline {

void SetRunnersEnabled(const RunnerSlots& runners, bool enabled) {
  // A runner without a Climber is passed over too.
  for (const eng::Ref<eng::Object>& runner : runners)
    if (runner)
      if (auto* c = runner->Get<Climber>()) c->SetEnabled(enabled);
}

}  // namespace dropline
