/*
 * Each frame re-reads the player from the race state, passes a row of early exits, then eases the
 * camera's height toward the runner. The object that reports the spawn is looked up once, on the
 * first frame.
 */
#include "game/presentation/CameraFollow.h"

#include "engine/core/game.h"
#include "game/level/Instantiating.h"
#include "game/race_state.h"

namespace dropline {

namespace {
constexpr float kFinishMargin = 7;   // parks this far above the finish line
constexpr float kBelowPlayer = -3;
constexpr float kSmoothHalf = 0.5f;  // factor = (dt × 0.5) × 20
constexpr float kSmoothRate = 20;
}  // namespace

void CameraFollow::OnFirstFrame() {
  ScriptInst = ObjInstantiating ? ObjInstantiating->Get<Instantiating>() : nullptr;
}

void CameraFollow::OnFrame() {
  const RaceState& race = Race(game());
  Player = race.Player1;
  if (race.CameraToLosser) return;
  if (!ScriptInst || !ScriptInst->IsPlayersPush) return;
  if (!Player) return;
  const float py = Player->transform().Position().y;
  if (!(py > race.thisPosition.y + kFinishMargin)) return;

  const eng::Vec3 c = transform().Position();
  const eng::Vec3 target{c.x, py + kBelowPlayer, c.z};
  // A 0.02 s frame gives 0.2, so a fifth of the remaining gap closes.
  const float t = (game().DeltaTime() * kSmoothHalf) * kSmoothRate;
  transform().SetPosition(eng::Lerp(c, target, t));
}

}  // namespace dropline
