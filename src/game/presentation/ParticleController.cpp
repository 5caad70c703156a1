#include "game/presentation/ParticleController.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void ParticleController::OnFirstFrame() { PartSys = GetObject().Get<eng::ParticleEffect>(); }

void ParticleController::OnFrame() {
  // Play leaves a running effect alone, so asking every frame starts it only once.
  if (Race(game()).NextLvl && PartSys) PartSys->Play(true);
}

}  // namespace dropline
