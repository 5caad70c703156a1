#pragma once
#include <array>

#include "engine/core/behaviour.h"
#include "game/hud/finish_line.h"
#include "game/hud/race_hud.h"
#include "game/level/level_director.h"

namespace dropline {

// The race's own sounds, read off what the race shows: the countdown's ticks and GO, the
// player's push-offs, each rival over the line, the win fanfare or the knock-out, and the music
// loop of the season being raced.
class RaceSounds : public eng::Cloneable<RaceSounds, eng::Behaviour> {
 public:
  eng::Ref<RaceHud> hud;
  eng::Ref<FinishLine> finishLine;
  eng::Ref<LevelDirector> director;

  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(hud);
    r(finishLine);
    r(director);
  }

  // The music loop of a stored season code: one per season, a rolled-over game keeps the last.
  static int MusicFor(int seasonCode);

 private:
  void Countdown();
  void PushOffs();
  void Finishers();
  void Outcome();

  std::array<bool, 4> numeralSeen_{};
  int music_ = -1;
  int jumps_ = -1;
  eng::Ref<eng::Object> watched_;  // the player runner whose animator is below
  eng::Ref<eng::AnimationController> anim_;
  int finished_ = 0;
  bool won_ = false, lost_ = false;
};

}  // namespace dropline
