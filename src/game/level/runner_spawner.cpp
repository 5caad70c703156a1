#include "game/level/runner_spawner.h"

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "game/race_state.h"
#include "game/runners/climber.h"
#include "game/scene_edits.h"

namespace dropline {

namespace {

using eng::Object;
using eng::Vec3;

constexpr double kRespawnDelay = 1.5;
// The camera follows again this long after the player is back.
constexpr double kCameraReleaseDelay = 0.5;
// Runners come back this far out from the wall in front of their spawn point.
constexpr std::array<Vec3, names::kSlotCount> kRespawnOffset{{{4, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}}};
constexpr float kLiftOut = 200;

Object* SpawnAt(eng::Scene& scene, const Object* tmpl, const eng::Ref<Object>& point) {
  if (!tmpl || !point) return nullptr;
  return &scene.Instantiate(*tmpl, point->transform().Position(), CourseRotation());
}

// A rival the stage does not race: out of the way and hidden.
void Retire(Object* rival) {
  if (!rival) return;
  rival->transform().Translate(rival->transform().Up() * kLiftOut);
  rival->SetActive(false);
}

void PinMarker(const eng::Ref<Object>& marker, const eng::Ref<Object>& row, Vec3 local) {
  if (!marker || !row) return;
  marker->SetParent(row.Get(), true);
  marker->transform().SetLocalPosition(local);
}

}  // namespace

void RunnerSpawner::ClearQualifyingCount(eng::Game& game) { Race(game).SetQualifyingCount(Writes(), 0); }

void RunnerSpawner::Spawn(eng::Behaviour& host, int stage, const std::vector<std::string>& rivalNames) {
  RaceState& race = Race(host.game());
  eng::Scene& s = host.scene();
  std::array<Object*, names::kSlotCount> runners{};
  for (size_t slot = 0; slot < runners.size(); ++slot) {
    runners[slot] = SpawnAt(s, templates[slot], spawnPoints[slot]);
    race.PublishRunner(Writes(), slot, runners[slot]);
  }

  auto name = [&](size_t slot) {
    if (runners[slot] && slot - 1 < rivalNames.size()) runners[slot]->SetName(rivalNames[slot - 1]);
  };
  if (stage == 1) {
    name(1);
    name(2);
    name(3);
    race.SetQualifyingCount(Writes(), 3);
  } else if (stage == 2) {
    name(1);
    name(2);
    Retire(runners[3]);
    Show(rows[2], false);
    PinMarker(eliminationMarker, rows[1], {105, 104, 0});
    race.SetQualifyingCount(Writes(), 2);
  } else if (stage == 3) {
    name(1);
    Retire(runners[2]);
    Retire(runners[3]);
    Show(rows[1], false);
    Show(rows[2], false);
    PinMarker(eliminationMarker, rows[0], {105, 47, 0});
    race.SetQualifyingCount(Writes(), 1);
  }

  for (size_t slot = 0; slot < runners.size(); ++slot) {
    Climber* c = runners[slot] ? runners[slot]->Get<Climber>() : nullptr;
    if (c) c->facingPoint.Reset(s.Find(names::kFacingPoints[slot]));
    climbers_[slot].Reset(c);
  }
}

void RunnerSpawner::RespawnHitRunners(eng::Behaviour& host) {
  for (size_t slot = 0; slot < climbers_.size(); ++slot)
    if (Climber* c = climbers_[slot].Get(); c && c->TakeHit()) host.StartRoutine(Respawn(host, slot));
}

eng::Routine RunnerSpawner::Respawn(eng::Behaviour& host, size_t slot) {
  co_await eng::Wait{kRespawnDelay};
  // A knocked-out player stays in its fall under the lose menu; bringing it back would move the
  // camera and the standings again.
  if (slot == names::kPlayerSlot && Race(host.game()).Lost()) co_return;
  if (Climber* c = climbers_[slot].Get()) {
    std::optional<Vec3> at;
    if (const Object* point = spawnPoints[slot].Get()) at = point->transform().Position() - kRespawnOffset[slot];
    c->Respawn(at);
  }
  if (slot != names::kPlayerSlot) co_return;
  co_await eng::Wait{kCameraReleaseDelay};
  Race(host.game()).ReleaseCamera(Writes());
}

}  // namespace dropline
