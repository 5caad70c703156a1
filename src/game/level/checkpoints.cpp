#include "game/level/checkpoints.h"

#include "engine/core/game.h"
#include "game/race_state.h"
#include "game/runners/climber.h"

namespace dropline {

namespace {

void SetHeight(eng::Object& point, float y) {
  eng::Vec3 p = point.transform().Position();
  point.transform().SetPosition({p.x, y, p.z});
}

}  // namespace

void Checkpoints::OnFrame() {
  const RaceState& race = Race(game());
  for (size_t slot = 0; slot < tracks_.size(); ++slot) {
    eng::Object* runner = race.Runners()[slot].Get();
    eng::Object* point = spawnPoints[slot].Get();
    if (!runner || !point || !runner->ActiveInHierarchy()) continue;
    Track& t = tracks_[slot];
    if (!t.started) {
      t.started = true;
      t.checkpoint = point->transform().Position().y;
    }

    const bool dead = Dead(t, *runner);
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

bool Checkpoints::Dead(Track& t, eng::Object& runner) {
  // Components only ever join after the others, so the first climber found stays the first.
  if (t.runner.Get() != &runner || !t.climber) {
    t.runner.Reset(&runner);
    t.climber.Reset(runner.Get<Climber>());
  }
  const Climber* c = t.climber.Get();
  return c && c->IsDead();
}

}  // namespace dropline
