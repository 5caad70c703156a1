#include "game/hud/finish_line.h"

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/race_state.h"
#include "game/runners/climber.h"
#include "game/runners/rival_controller.h"
#include "game/vocabulary.h"

namespace dropline {

namespace {
constexpr eng::Vec3 kRivalExit{6, -40, 0};  // in the finish line's own frame
constexpr eng::Vec3 kPlayerExit{0, -40, 0};
constexpr float kKnockOutDelay = 0.3f;

void Stop(eng::Object& runner, eng::Vec3 velocity) {
  if (auto* body = runner.Get<eng::Rigidbody>()) {
    body->SetVelocity(velocity);
    body->SetUseGravity(false);
  }
}
}  // namespace

void FinishLine::OnCreate() {
  knockOutTime_ = 0;
  knockOutShown_ = false;
  Race(game()).ResetOutcome(Writes());
}

void FinishLine::OnFirstFrame() { qualifying_ = Race(game()).QualifyingCount(); }

void FinishLine::OnTriggerEnter(eng::Collider& other) {
  if (other.Tag() != tags::kRunner) return;
  RaceState& race = Race(game());
  if (race.Decided()) return;

  eng::Object& runner = other.GetObject();
  // By identity: a rival that bears the player's typed name stays a rival.
  const bool isPlayer = race.Player() == &runner;
  if (!isPlayer) RivalArrives(runner);

  const Climber* player = isPlayer ? runner.Get<Climber>() : nullptr;
  if (isPlayer && !(player && player->IsDead())) {
    Won(runner);
  } else if (count_ == qualifying_) {
    race.KnockOut(Writes());
  }
}

void FinishLine::RivalArrives(eng::Object& runner) {
  Climber* rival = runner.Get<RivalController>();
  // A dead runner falling through is neither counted nor stopped.
  if (!rival || rival->IsDead()) return;
  ++count_;
  Stop(runner, transform().TransformDirection(kRivalExit));
  rival->Finished();

  // The arrival that fills the last qualifying place gets no banner: it knocks the player out.
  if (count_ == qualifying_) return;
  banner_.Reset(scene().Find(names::kFinishedBanner));
  if (eng::Object* banner = banner_.Get()) {
    if (auto* label = banner->Get<eng::TextLabel>()) label->text = runner.Name() + " FINISHED!";
    if (auto* clip = banner->Get<eng::ClipPlayer>()) clip->Play();
  }
}

void FinishLine::Won(eng::Object& runner) {
  DeclareWon(game());
  Stop(runner, transform().TransformDirection(kPlayerExit));
  if (Climber* player = runner.Get<Climber>()) player->Finished();
}

void FinishLine::OnFrame() {
  RaceState& race = Race(game());
  race.PlaceFinish(Writes(), transform().Position());

  if (race.Lost() && !knockOutShown_) {
    knockOutTime_ += game().DeltaTime();
    if (knockOutTime_ >= kKnockOutDelay) {
      // Always so at stage 3, where no rival banner is ever shown.
      if (!banner_) banner_.Reset(scene().Find(names::kFinishedBanner));
      // A banner that is hidden now is tried again next frame rather than never shown.
      if (eng::Object* banner = banner_.Get()) {
        auto* clip = banner->Get<eng::ClipPlayer>();
        if (clip) clip->Stop();
        banner->transform().SetLocalPosition({0, 0, 0});
        if (auto* label = banner->Get<eng::TextLabel>()) label->text = "KNOCKED OUT!";
        if (clip) clip->Play();
        knockOutShown_ = true;
      }
    }
  }

  qualifying_ = Race(game()).QualifyingCount();
}

void FinishLine::Press() { DeclareWon(game()); }

void FinishLine::DeclareWon(eng::Game& game) { Race(game).DeclareQualified(Writes()); }

}  // namespace dropline
