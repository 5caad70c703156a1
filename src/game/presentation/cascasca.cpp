#include "game/presentation/cascasca.h"

namespace dropline {

void cascasca::OnFirstFrame() { anim = GetObject().Get<eng::ClipPlayer>(); }

void cascasca::OnFrame() {
  // A playing clip is not rewound; an ended one starts over.
  if (anim) anim->Play();
}

}  // namespace dropline
