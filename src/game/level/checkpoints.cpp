#include "game/level/checkpoints.h"

#include "engine/core/game.h"
#include "game/race_state.h"
#include "game/runners/climber.h"

namespace dropline {

namespace {

// Out of the race: dead and awaiting the respawn (a dead runner's fall passes no checkpoint).
bool Dead(const eng::Object& runner) {
  const Climber* c = runner.Get<Climber>();
  return c && c->IsDead();
}

void SetHeight(eng::Object& point, float y) {
  eng::Vec3 p = point.transform().Position();
  point.transform().SetPosition({p.x, y, p.z});
}

}  // namespace

void Checkpoints::OnFrame() {
  RaceState& race = Race(game());
  for (size_t slot = 0; slot < tracks_.size(); ++slot) {
    eng::Object* runner = race.runners[slot].Get();
    eng::Object* point = spawnPoints[slot].Get();
    if (!runner || !point || !runner->ActiveInHierarchy()) continue;
    Track& t = tracks_[slot];
    if (!t.started) {
      t.started = true;
      t.checkpoint = point->transform().Position().y;
    }

    const bool dead = Dead(*runner);
    // Drawn only when there is a span, so without one the shared random sequence is untouched.
    if (dead && !t.dead && retrySpan > 0) SetHeight(*point, t.checkpoint - game().random().Value() * retrySpan);
    t.dead = dead;
    if (dead) continue;

    // The lowest checkpoint above the runner and below the last one: points only go down.
    const float y = runner->transform().Position().y;
    float best = t.checkpoint;
    for (float h : heights)
      if (h > y && h < best) best = h;
    if (best < t.checkpoint) {
      t.checkpoint = best;
      SetHeight(*point, best);
    }
  }
}

}  // namespace dropline
