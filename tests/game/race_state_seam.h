#pragma once
// Where tests stage a moment of the race state: every field writable, and the key of any writer
// for a test that plays that writer's part.
#include <optional>
#include <string>

#include "game/race_state.h"

namespace dropline {

struct RaceStateTestSeam {
  bool& cameraOnWinner;
  bool& cameraHeld;
  bool& qualified;
  bool& lost;
  eng::Vec3& finishPosition;
  RunnerSlots& runners;
  int& qualifyingCount;
  std::optional<std::string>& playerName;
  std::string& nameFieldText;

  static RaceStateTestSeam Of(RaceState& r) {
    return {r.cameraOnWinner_, r.cameraHeld_,      r.qualified_,  r.lost_,         r.finishPosition_,
            r.runners_,        r.qualifyingCount_, r.playerName_, r.nameFieldText_};
  }
  template <class Writer>
  static RaceState::Key<Writer> As() {
    return {};
  }
};

// Seam(race).qualified = true;
inline RaceStateTestSeam Seam(RaceState& race) { return RaceStateTestSeam::Of(race); }
// race.KnockOut(As<FinishLine>()): the test acts as the finish line.
template <class Writer>
RaceState::Key<Writer> As() {
  return RaceStateTestSeam::As<Writer>();
}

}  // namespace dropline
