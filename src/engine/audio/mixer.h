#pragma once
// The mix: voices of a sound bank summed on the audio thread, a master volume and a soft limiter
// so the sum never leaves (-1, 1). The game thread only posts events into a lock-free queue;
// rendering never blocks and never allocates.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/event_queue.h"
#include "engine/audio/sound.h"

namespace eng::audio {

enum class EventKind : uint8_t { Play, LoopOn, LoopOff, Music, Volume, SoundOn, MusicOn };

struct Event {
  EventKind kind = EventKind::Play;
  int sound = -1;   // Play, LoopOn, LoopOff, Music (-1: none)
  float value = 1;  // Volume 0 to 1; SoundOn and MusicOn: nonzero is on
};

// An event as the audio thread applied it: which one, and the output frame it took effect at.
struct Applied {
  Event event;
  uint64_t frame = 0;
};

// Soft clip: linear up to a knee, then bending toward 1 without reaching it.
float SoftLimit(float x);

class Mixer {
 public:
  static constexpr int kVoices = 24;

  explicit Mixer(std::shared_ptr<const SoundBank> bank);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Game thread. False when the queue is full (the event is dropped).
  bool Post(const Event& e);
  // Audio thread: applies the posted events, then mixes `frames` frames of `channels`
  // interleaved samples into `out` (overwriting it).
  void Render(float* out, int frames, int channels);
  // Any thread but the audio one: the applied events, oldest first, for checks and logs.
  bool PollApplied(Applied& a) { return applied_.Pop(a); }

  int SampleRate() const { return bank_->SampleRate(); }
  int ActiveVoices() const { return active_.load(std::memory_order_relaxed); }

 private:
  struct Voice {
    const Sound* sound = nullptr;
    int id = -1;
    size_t pos = 0;
    float gain = 1, fade = 0;  // fade: per-sample gain change; negative fades out and ends the voice
    bool loop = false, music = false;
  };
  void Apply(const Event& e);
  void Start(int id, bool loop, bool music);
  void Release(bool music, int id);
  float Next(Voice& v);

  std::shared_ptr<const SoundBank> bank_;
  EventQueue<Event, 256> events_;
  EventQueue<Applied, 256> applied_;
  std::array<Voice, kVoices> voices_{};
  float volume_ = 0.8f, volumeNow_ = 0.8f;
  bool soundOn_ = true, musicOn_ = true;
  int musicId_ = -1;
  uint64_t frame_ = 0;
  std::atomic<int> active_{0};
};

}  // namespace eng::audio
