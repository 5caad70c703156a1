#include "game/presentation/race_sounds.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "game/level/season_rules.h"
#include "game/race_state.h"
#include "game/sound_cues.h"

namespace dropline {

static_assert(sounds::kCount - sounds::kFirstMusic == season_rules::kSeasonCount, "one music loop a season");

int RaceSounds::MusicFor(int seasonCode) {
  const int season = std::clamp(seasonCode / 10000, 1, season_rules::kSeasonCount);
  return sounds::kFirstMusic + season - 1;
}

void RaceSounds::OnFrame() {
  if (LevelDirector* d = director.Get())
    if (const int music = MusicFor(d->SeasonCode()); music != music_) {
      music_ = music;
      PlayMusic(game(), music);
    }
  Countdown();
  PushOffs();
  Finishers();
  Outcome();
}

void RaceSounds::Countdown() {
  // Each numeral sounds once: after the GO sign there is nothing left to look for.
  if (numeralSeen_.back()) return;
  RaceHud* h = hud.Get();
  if (!h) return;
  const std::array<eng::Object*, 4> shown{h->NumeralThree(), h->NumeralTwo(), h->NumeralOne(), h->GoSign()};
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] && !numeralSeen_[i]) {
      numeralSeen_[i] = true;
      PlaySound(game(), i + 1 < shown.size() ? sounds::kTick : sounds::kGo);
    }
}

void RaceSounds::PushOffs() {
  eng::Object* player = Race(game()).Player();
  // Looked up once per player runner: components only ever join after the others.
  if (player && (watched_.Get() != player || !anim_)) {
    watched_.Reset(player);
    anim_.Reset(player->Get<eng::AnimationController>());
  }
  eng::AnimationController* anim = player ? anim_.Get() : nullptr;
  if (!anim) return;
  const int jumps = anim->PlayCount(anims::kJump);
  // The first look only takes the count: a push-off is a change seen while watching.
  if (jumps_ >= 0 && jumps > jumps_) PlaySound(game(), sounds::kPushOff);
  jumps_ = jumps;
}

void RaceSounds::Finishers() {
  // The finish line comes with the course, built after this behaviour.
  if (!finishLine)
    if (eng::Object* o = scene().Find(names::kFinish)) finishLine.Reset(o->Get<FinishLine>());
  FinishLine* f = finishLine.Get();
  if (!f) return;
  const int n = f->RivalsFinished();
  if (n > finished_) PlaySound(game(), sounds::kRivalFinish);
  finished_ = n;
}

void RaceSounds::Outcome() {
  const RaceState& race = Race(game());
  if (race.Qualified() && !won_) PlaySound(game(), sounds::kWin);
  if (race.Lost() && !lost_) PlaySound(game(), sounds::kKnockOut);
  won_ = race.Qualified();
  lost_ = race.Lost();
}

}  // namespace dropline
