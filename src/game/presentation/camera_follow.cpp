#include "game/presentation/camera_follow.h"

#include "engine/core/game.h"
#include "game/level/level_director.h"
#include "game/race_state.h"

namespace dropline {

namespace {
constexpr float kFinishMargin = 7;  // parks this far above the finish line
constexpr float kBelowPlayer = -3;
constexpr float kSmoothHalf = 0.5f;  // factor = (dt × 0.5) × 20
constexpr float kSmoothRate = 20;
}  // namespace

void CameraFollow::OnFirstFrame() { director_ = directorObject ? directorObject->Get<LevelDirector>() : nullptr; }

void CameraFollow::OnFrame() {
  const RaceState& race = Race(game());
  // Copied only when it changes: a handle copy is two atomic count updates.
  if (player_ != race.Runners()[names::kPlayerSlot]) player_ = race.Runners()[names::kPlayerSlot];
  if (race.CameraHeld()) return;
  if (!director_ || !director_->RunnersSpawned()) return;
  if (!player_) return;
  const float py = player_->transform().Position().y;
  if (!(py > race.FinishPosition().y + kFinishMargin)) return;

  const eng::Vec3 c = transform().Position();
  const eng::Vec3 target{c.x, py + kBelowPlayer, c.z};
  const float t = (game().DeltaTime() * kSmoothHalf) * kSmoothRate;
  transform().SetPosition(eng::Lerp(c, target, t));
}

}  // namespace dropline
