#pragma once
// The audio service over a mixer: each cue becomes an event in the mixer's queue, so the caller
// never waits on the audio thread.
#include "engine/audio/mixer.h"
#include "engine/services/audio.h"

namespace eng::audio {

class MixerAudio final : public Audio {
 public:
  explicit MixerAudio(Mixer& mixer) : mixer_(mixer) {}
  void Play(int sound) override { mixer_.Post({EventKind::Play, sound, 1}); }
  void Loop(int sound, bool on) override { mixer_.Post({on ? EventKind::LoopOn : EventKind::LoopOff, sound, 1}); }
  void Music(int sound) override { mixer_.Post({EventKind::Music, sound, 1}); }

 private:
  Mixer& mixer_;
};

}  // namespace eng::audio
