#include "engine/render/render.h"

#include "engine/core/game.h"

namespace eng {

void ParticleEffect::Play(bool withChildren) {
  if (!IsPlaying()) {
    playing_ = true;
    startTime_ = game().Time();
    ++playCount_;
  }
  if (!withChildren) return;
  for (Object* c : GetObject().Children())
    if (auto* e = c->Get<ParticleEffect>()) e->Play(true);
}

void ParticleEffect::Stop() { playing_ = false; }

bool ParticleEffect::IsPlaying() const {
  if (!playing_) return false;
  return loop || game().Time() - startTime_ < duration;
}

}  // namespace eng
