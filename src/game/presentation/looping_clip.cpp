#include "game/presentation/looping_clip.h"

namespace dropline {

void LoopingClip::OnFirstFrame() { clip_ = GetObject().Get<eng::ClipPlayer>(); }

void LoopingClip::OnFrame() {
  // A playing clip is not rewound; an ended one starts over.
  if (clip_) clip_->Play();
}

}  // namespace dropline
