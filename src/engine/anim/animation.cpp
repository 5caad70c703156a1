#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/core/game.h"

namespace eng {

void AnimationController::Play(std::string_view state) {
  // Asked by view, as the callers name states in literals: no string is built per call.
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) return;
  state_.assign(state);
  stateStart_ = game().Time();
  auto it = plays_.find(state);
  if (it == plays_.end()) it = plays_.emplace(std::string(state), 0).first;
  ++it->second;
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
