#include "game/level/Checkpoints.h"

#include "engine/core/game.h"
#include "game/race_state.h"
#include "game/runners/Test.h"
#include "game/runners/TestNPC.h"

namespace dropline {

namespace {

// Out of the race: dead and awaiting the respawn (a dead runner's fall passes no checkpoint).
bool Dead(const eng::Object& runner) {
  if (const Test* t = runner.Get<Test>()) return t->IsOnRespawn;
  if (const TestNPC* n = runner.Get<TestNPC>()) return n->IsOnRespawn;
  return false;
}

void SetHeight(eng::Object& point, float y) {
  eng::Vec3 p = point.transform().Position();
  point.transform().SetPosition({p.x, y, p.z});
}

}  // namespace

void Checkpoints::OnFrame() {
  RaceState& race = Race(game());
  const eng::Ref<eng::Object>* runners[4] = {&race.Player1, &race.ObjNpc1, &race.ObjNpc2, &race.ObjNpc3};
  eng::Ref<eng::Object>* points[4] = {&RespPlayer, &RespNpc1, &RespNpc2, &RespNpc3};
  for (size_t slot = 0; slot < 4; ++slot) {
    eng::Object* runner = runners[slot]->Get();
    eng::Object* point = points[slot]->Get();
    if (!runner || !point || !runner->ActiveInHierarchy()) continue;
    Track& t = tracks_[slot];
    if (!t.started) {
      t.started = true;
      t.checkpoint = point->transform().Position().y;
    }

    const bool dead = Dead(*runner);
    // Drawn only when there is a span, so without one the shared random sequence is untouched.
    if (dead && !t.dead && RetrySpan > 0) SetHeight(*point, t.checkpoint - game().random().Value() * RetrySpan);
    t.dead = dead;
    if (dead) continue;

    // The lowest checkpoint above the runner and below the last one: points only go down.
    const float y = runner->transform().Position().y;
    float best = t.checkpoint;
    for (float h : Heights)
      if (h > y && h < best) best = h;
    if (best < t.checkpoint) {
      t.checkpoint = best;
      SetHeight(*point, best);
    }
  }
}

}  // namespace dropline
