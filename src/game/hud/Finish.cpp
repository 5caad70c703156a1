#include "game/hud/Finish.h"

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/race_state.h"
#include "game/runners/Test.h"
#include "game/runners/TestNPC.h"

namespace dropline {

namespace {
constexpr const char* kBannerName = "FINISHED";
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

void Finish::OnCreate() {
  timer = 0;
  PlayingAnim = false;
  RaceState& race = Race(game());
  race.CameraToWinner = false;
  race.CameraToLosser = false;
  race.NextLvl = false;
  race.Loose = false;
}

void Finish::OnFirstFrame() { ValueCount = Race(game()).CountPlayersInStage; }

void Finish::OnTriggerEnter(eng::Collider& other) {
  if (other.Tag() != "Player") return;
  RaceState& race = Race(game());
  if (race.NextLvl || race.Loose) return;

  eng::Object& runner = other.GetObject();
  // By identity: a rival that bears the player's typed name stays a rival.
  const bool isPlayer = race.Player1.Get() == &runner;
  if (!isPlayer) ArrivalOfRival(runner);

  const Test* player = isPlayer ? runner.Get<Test>() : nullptr;
  if (isPlayer && !(player && player->IsOnRespawn)) {
    Won(runner);
  } else if (count == ValueCount) {
    race.NextLvl = false;
    race.CameraToLosser = true;
    race.Loose = true;
  }
}

void Finish::ArrivalOfRival(eng::Object& runner) {
  TestNPC* rival = runner.Get<TestNPC>();
  // A dead runner falling through is neither counted nor stopped.
  if (!rival || rival->IsOnRespawn) return;
  ++count;
  Stop(runner, transform().TransformDirection(kRivalExit));
  if (rival->AnimatorThis) rival->AnimatorThis->Play("Finish");
  rival->SetEnabled(false);

  // The arrival that fills the last qualifying place gets no banner: it knocks the player out.
  if (count == ValueCount) return;
  Finishing.Reset(scene().Find(kBannerName));
  if (eng::Object* banner = Finishing.Get()) {
    if (auto* label = banner->Get<eng::TextLabel>()) label->text = runner.Name() + " FINISHED!";
    if (auto* clip = banner->Get<eng::ClipPlayer>()) clip->Play();
  }
}

void Finish::Won(eng::Object& runner) {
  RaceState& race = Race(game());
  race.CameraToWinner = true;
  race.NextLvl = true;
  race.Loose = false;
  Stop(runner, transform().TransformDirection(kPlayerExit));
  if (Test* player = runner.Get<Test>()) {
    if (player->AnimatorThis) player->AnimatorThis->Play("Finish");
    player->SetEnabled(false);
  }
}

void Finish::OnFrame() {
  RaceState& race = Race(game());
  race.thisPosition = transform().Position();

  if (race.Loose && !PlayingAnim) {
    timer += game().DeltaTime();
    if (timer >= kKnockOutDelay) {
      // Always so at stage 3, where no rival banner is ever shown.
      if (!Finishing) Finishing.Reset(scene().Find(kBannerName));
      // A banner that is hidden now is tried again next frame rather than never shown.
      if (eng::Object* banner = Finishing.Get()) {
        auto* clip = banner->Get<eng::ClipPlayer>();
        if (clip) clip->Stop();
        banner->transform().SetLocalPosition({0, 0, 0});
        if (auto* label = banner->Get<eng::TextLabel>()) label->text = "KNOCKED OUT!";
        if (clip) clip->Play();
        PlayingAnim = true;
      }
    }
  }

  ValueCount = Race(game()).CountPlayersInStage;
}

void Finish::NextLVLButton() {
  RaceState& race = Race(game());
  race.CameraToWinner = true;
  race.NextLvl = true;
  race.Loose = false;
}

}  // namespace dropline
