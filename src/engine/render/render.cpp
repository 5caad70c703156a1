#include "engine/render/render.h"

#include "engine/core/game.h"

namespace eng {

void ParticleEffect::Play(bool withChildren) {
  if (!IsPlaying()) {
    playing_ = true;
    startTime_ = game().Time();
    ++playCount_;
  }
  if (withChildren) PlayDescendants(GetObject());
}

void ParticleEffect::PlayDescendants(Object& o) {
  // Effects deeper down play too, also below children that carry none.
  for (Object* c : o.Children()) {
    if (auto* e = c->Get<ParticleEffect>()) e->Play(true);
    else PlayDescendants(*c);
  }
}

void ParticleEffect::Stop() { playing_ = false; }

bool ParticleEffect::IsPlaying() const {
  if (!playing_) return false;
  return loop || game().Time() - startTime_ < duration;
}

}  // namespace eng
