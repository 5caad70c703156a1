#include "game/level/Checkpoints.h"

#include <cmath>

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

float Checkpoints::RetryDrop(int retry, float span) {
  if (retry <= 0 || span <= 0) return 0;
  // Multiples of the golden ratio's fraction fill the span evenly and never repeat.
  const double f = std::fmod(static_cast<double>(retry) * 0.6180339887498949, 1.0);
  return static_cast<float>(f) * span;
}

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
    if (dead && !t.dead) {
      ++t.retries;
      SetHeight(*point, t.checkpoint - RetryDrop(t.retries, RetrySpan));
    }
    t.dead = dead;
    if (dead) continue;

    // The lowest checkpoint above the runner and below the last one: points only go down.
    const float y = runner->transform().Position().y;
    float best = t.checkpoint;
    for (float h : Heights)
      if (h > y && h < best) best = h;
    if (best < t.checkpoint) {
      t.checkpoint = best;
      t.retries = 0;
      SetHeight(*point, best);
    }
  }
}

}  // namespace dropline
