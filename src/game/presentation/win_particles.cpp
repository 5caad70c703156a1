#include "game/presentation/win_particles.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void WinParticles::OnFirstFrame() { effect_ = GetObject().Get<eng::ParticleEffect>(); }

void WinParticles::OnFrame() {
  // Play leaves a running effect alone, so asking every frame starts it only once.
  if (Race(game()).Qualified() && effect_) effect_->Play(true);
}

}  // namespace dropline
