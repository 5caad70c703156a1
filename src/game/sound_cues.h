#pragma once
// The sounds the game asks for, by number; content makes the bank that gives them a voice.
// Every call is safe without an audio service (headless runs and most tests have none).
#include "engine/core/game.h"
#include "engine/services/audio.h"

namespace dropline {

namespace sounds {
enum : int {
  kTick,
  kGo,
  kPushOff,
  kRopeHiss,  // loop while the player holds
  kHit,
  kRespawn,
  kRivalFinish,
  kWin,
  kKnockOut,
  kClick,
  kFirstMusic,  // one loop per season follows
  kCount = kFirstMusic + 5,
};
}  // namespace sounds

inline void PlaySound(eng::Game& game, int sound) {
  if (eng::Audio* a = game.services().audio) a->Play(sound);
}
inline void LoopSound(eng::Game& game, int sound, bool on) {
  if (eng::Audio* a = game.services().audio) a->Loop(sound, on);
}
inline void PlayMusic(eng::Game& game, int sound) {
  if (eng::Audio* a = game.services().audio) a->Music(sound);
}

}  // namespace dropline
