#pragma once
// Puts the runners on the course: copies the four runner templates at their spawn points, names
// the rivals, keeps out the rivals a stage does not race, and brings hit runners back after the
// respawn delay. The one writer of the race state's runner slots and qualifying count.
#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "game/race_state.h"
#include "game/runners/climber.h"
#include "game/vocabulary.h"

namespace dropline {

class RunnerSpawner {
 public:
  // ---- content and scene references, by runner slot ----
  std::array<eng::Object*, names::kSlotCount> templates{};
  std::array<eng::Ref<eng::Object>, names::kSlotCount> spawnPoints;
  // Standings rows 2 to 4 and the elimination marker that moves up with the last row raced.
  std::array<eng::Ref<eng::Object>, 3> rows;
  eng::Ref<eng::Object> eliminationMarker;

  // A new race scene: no qualifying count until its runners are spawned.
  void ClearQualifyingCount(eng::Game& game);
  // Spawns the runners for `stage`, publishing them and the qualifying count in the race state.
  void Spawn(eng::Behaviour& host, int stage, const std::vector<std::string>& rivalNames);
  // Starts the respawn of every runner whose hit has not been taken yet.
  void RespawnHitRunners(eng::Behaviour& host);

  template <class Visit>
  void VisitRefs(Visit&& v) {
    for (size_t i = 0; i < templates.size(); ++i) v("runner template", templates[i]);
    for (size_t i = 0; i < spawnPoints.size(); ++i) v(names::kSpawnPoints[i], spawnPoints[i]);
    for (auto& row : rows) v("standings row", row);
    v("elimination marker", eliminationMarker);
  }
  // The spawned runners, for a copy of the scene's director.
  void RemapSpawned(const eng::RefRemap& r) {
    for (auto& c : climbers_) r(c);
  }

 private:
  eng::Routine Respawn(eng::Behaviour& host, size_t slot);
  static RaceState::Key<RunnerSpawner> Writes() { return {}; }

  std::array<eng::Ref<Climber>, names::kSlotCount> climbers_;  // of the runners spawned
};

}  // namespace dropline
