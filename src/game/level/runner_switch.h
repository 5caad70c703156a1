#pragma once
// The one switch over the runners' controllers: the countdown holds every runner and GO lets
// every runner go, so none is ever held or let go apart from the others.
#include "game/race_state.h"

namespace dropline {

// Enables or disables the controller of each runner in `runners`; an empty slot is skipped.
void SetRunnersEnabled(const RunnerSlots& runners, bool enabled);

}  // namespace dropline
