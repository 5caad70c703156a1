#include "game/presentation/hold_feedback.h"

#include "engine/core/game.h"
#include "game/race_state.h"
#include "game/sound_cues.h"

namespace dropline {

HoldFeedback::~HoldFeedback() {
  // The audio service outlives the game and its scenes; a hiss must not outlive its climber.
  if (hissOn_) hissOn_->Loop(sounds::kRopeHiss, false);
}

void HoldFeedback::OnFrame() {
  const bool slide = ShouldSlide();
  if (slide != sliding_) Show(slide);
  // Re-asserted every frame: a pause in the app may have silenced it, and the mixer keeps one copy.
  if (slide)
    if (eng::Audio* a = game().services().audio) {
      a->Loop(sounds::kRopeHiss, true);
      hissOn_ = a;
    }
}

bool HoldFeedback::ShouldSlide() {
  // Only while the controller would act on the hold: racing, alive and not out of the race.
  const Climber* c = climber.Get();
  return game().input().pointerHeld && c && c->IsActiveAndEnabled() && !c->IsDead() && !Race(game()).Lost();
}

void HoldFeedback::Show(bool on) {
  sliding_ = on;
  if (auto* a = animator.Get()) a->SetBool(kSlideFlag, on);
  if (auto* fx = slideParticles.Get()) {
    if (on) fx->Play();
    else fx->Stop();
  }
  if (!on && hissOn_) {
    hissOn_->Loop(sounds::kRopeHiss, false);
    hissOn_ = nullptr;
  }
}

}  // namespace dropline
