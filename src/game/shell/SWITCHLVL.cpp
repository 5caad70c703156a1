/*
 * A press writes three race flags directly: CameraToWinner and NextLvl become true, Loose false.
 */
#include "game/shell/SWITCHLVL.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void SWITCHLVL::NextLVLButton() {
  RaceState& race = Race(game());
  race.CameraToWinner = true;
  race.NextLvl = true;
  race.Loose = false;
}

}  // namespace dropline
