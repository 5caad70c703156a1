#pragma once
#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "game/vocabulary.h"

namespace dropline {

class Climber;

// Moves each runner's respawn point down to the last checkpoint its runner has passed alive, so
// a death costs seconds rather than the race. Every further death before the next checkpoint
// moves the point a random distance below that checkpoint, so a retry does not replay the fatal
// descent move for move. The director reads the points' positions when it puts a runner back.
class Checkpoints : public eng::Cloneable<Checkpoints, eng::Behaviour> {
 public:
  // Respawn points of the player and rivals 1 to 3, in the slot order of the race state.
  std::array<eng::Ref<eng::Object>, names::kSlotCount> spawnPoints;
  // World heights of the checkpoints, any order.
  std::vector<float> heights;
  // Retries start between 0 and this far below their checkpoint (drawn from the game's source).
  float retrySpan = 0;

  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    for (auto& p : spawnPoints) r(p);
  }

 private:
  struct Track {
    bool started = false;
    float checkpoint = 0;  // height of the last checkpoint passed (or the starting height)
    bool dead = false;
    // The runner's controller, looked up once per runner.
    eng::Ref<eng::Object> runner;
    eng::Ref<Climber> climber;
  };
  // Out of the race: dead and awaiting the respawn (a dead runner's fall passes no checkpoint).
  static bool Dead(Track& t, eng::Object& runner);
  std::array<Track, names::kSlotCount> tracks_{};
};

}  // namespace dropline
