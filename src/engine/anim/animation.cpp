#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/core/game.h"

namespace eng {

void AnimationController::Play(const std::string& state) {
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) return;
  state_ = state;
  stateStart_ = game().Time();
  ++plays_[state];
}

void ClipPlayer::Play() {
  if (IsPlaying()) return;
  playing_ = true;
  start_ = game().Time();
  ++playCount_;
}

bool ClipPlayer::IsPlaying() const { return playing_ && game().Time() - start_ < length; }

float ClipPlayer::ClipTime() const { return playing_ ? static_cast<float>(game().Time() - start_) : -1.0f; }

}  // namespace eng
