#pragma once
#include <array>
#include <vector>

#include "engine/core/behaviour.h"

namespace dropline {

// Moves each runner's respawn point down to the last checkpoint its runner has passed alive, so
// a death costs seconds rather than the race. Every further death before the next checkpoint
// moves the point a random distance below that checkpoint, so a retry does not replay the fatal
// descent move for move. The director reads the points' positions when it puts a runner back.
class Checkpoints : public eng::Cloneable<Checkpoints, eng::Behaviour> {
 public:
  // Respawn points of the player and rivals 1 to 3, in the slot order of the race state.
  eng::Ref<eng::Object> RespPlayer, RespNpc1, RespNpc2, RespNpc3;
  // World heights of the checkpoints, any order.
  std::vector<float> Heights;
  // Retries start between 0 and this far below their checkpoint (drawn from the game's source).
  float RetrySpan = 0;

  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(RespPlayer);
    r(RespNpc1);
    r(RespNpc2);
    r(RespNpc3);
  }

 private:
  struct Track {
    bool started = false;
    float checkpoint = 0;  // height of the last checkpoint passed (or the starting height)
    bool dead = false;
  };
  std::array<Track, 4> tracks_{};
};

}  // namespace dropline
