#pragma once
// Sound cues as the game asks for them; what a number sounds like is the sound bank's business.
#include <vector>

namespace eng {

class Audio {
 public:
  virtual ~Audio() = default;
  // A one-shot.
  virtual void Play(int sound) = 0;
  // A looping sound that runs while `on`; turning it on twice keeps one copy.
  virtual void Loop(int sound, bool on) = 0;
  // The music loop; -1 for none. The same loop again keeps playing undisturbed.
  virtual void Music(int sound) = 0;
};

// Headless: remembers what was asked for, for tests and the simulator.
class RecordingAudio final : public Audio {
 public:
  struct Cue {
    enum Kind { Play, LoopOn, LoopOff, Music } kind;
    int sound;
    bool operator==(const Cue&) const = default;
  };
  void Play(int sound) override { cues.push_back({Cue::Play, sound}); }
  void Loop(int sound, bool on) override { cues.push_back({on ? Cue::LoopOn : Cue::LoopOff, sound}); }
  void Music(int sound) override { cues.push_back({Cue::Music, sound}); }
  std::vector<Cue> cues;
};

}  // namespace eng
