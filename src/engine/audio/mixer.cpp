/*
 * Turns posted events into voices and sums those voices into interleaved output. Render first
 * drains the queue through Apply, which starts, fades or clears voices and sets the switches;
 * then, for each frame, it takes one sample from each playing voice through Next. Voices, switches
 * and volumes have no lock, so they belong to the thread that runs Render; other threads go
 * through the two queues and the atomic count.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {

namespace {
constexpr float kKnee = 0.6f;
constexpr float kMusicGain = 0.35f;  // music sits under the effects
constexpr float kFadeSeconds = 0.03f;
}  // namespace

float SoftLimit(float x) {
  const float a = std::fabs(x);
  // The negated test also catches NaN, which becomes silence instead of spreading through the sum.
  if (!(a > kKnee)) return std::isnan(x) ? 0.0f : x;
  // The slope is 1 at the knee, so the curve joins without a corner. An input of 1 gives over = 1,
  // tanh 0.76 and an output near 0.905.
  const float over = (a - kKnee) / (1 - kKnee);
  const float y = kKnee + (1 - kKnee) * std::tanh(over);
  // tanh rounds to 1 for large inputs in float; stay a hair inside full scale.
  return std::copysign(std::min(y, 0.999f), x);
}

Mixer::Mixer(std::shared_ptr<const SoundBank> bank)
    : bank_(bank ? std::move(bank) : std::make_shared<SoundBank>(48000)) {}

bool Mixer::Post(const Event& e) { return events_.Push(e); }

void Mixer::Start(int id, bool loop, bool music) {
  const Sound* s = bank_->Get(id);
  if (!s) return;
  // A loop that is fading out does not count as on, so restarting it takes a second voice and the
  // two cross-fade.
  if (loop)
    for (Voice& v : voices_)
      if (v.sound && v.loop && v.music == music && v.id == id && v.fade >= 0) return;  // already on
  // A free voice, else the one nearest its end among the one-shots.
  Voice* pick = nullptr;
  for (Voice& v : voices_)
    if (!v.sound) {
      pick = &v;
      break;
    }
  if (!pick) {
    size_t most = 0;
    for (Voice& v : voices_)
      if (!v.loop && v.pos >= most) {
        most = v.pos;
        pick = &v;
      }
  }
  // Loops are never stolen: when they hold all the voices, the new sound is dropped.
  if (!pick) return;
  const float fade = 1.0f / (kFadeSeconds * static_cast<float>(bank_->SampleRate()));
  // Loops fade in so a loop that starts mid-wave does not click; one-shots start at once.
  *pick = Voice{s, id, 0, loop ? 0.0f : 1.0f, loop ? fade : 0.0f, loop, music};
}

void Mixer::Release(bool music, int id) {
  const float fade = -1.0f / (kFadeSeconds * static_cast<float>(bank_->SampleRate()));
  // A negative id matches any sound. Effect one-shots are left to play out.
  for (Voice& v : voices_)
    if (v.sound && v.music == music && (id < 0 || v.id == id) && (music || v.loop)) v.fade = fade;
}

void Mixer::Apply(const Event& e) {
  switch (e.kind) {
    case EventKind::Play:
      if (soundOn_) Start(e.sound, false, false);
      break;
    case EventKind::LoopOn:
      if (soundOn_) Start(e.sound, true, false);
      break;
    case EventKind::LoopOff: Release(false, e.sound); break;
    case EventKind::Music:
      if (e.sound == musicId_) break;
      // Kept even while music is off, so MusicOn can start the right track later.
      musicId_ = e.sound;
      Release(true, -1);
      if (musicOn_ && e.sound >= 0) Start(e.sound, true, true);
      break;
    // NaN would pass through clamp unchanged, so it is replaced first.
    case EventKind::Volume: volume_ = std::clamp(std::isnan(e.value) ? 0.0f : e.value, 0.0f, 1.0f); break;
    case EventKind::SoundOn:
      soundOn_ = e.value != 0;
      if (!soundOn_)
        for (Voice& v : voices_)
          if (v.sound && !v.music) v = Voice{};
      break;
    case EventKind::MusicOn:
      musicOn_ = e.value != 0;
      if (!musicOn_) Release(true, -1);
      else if (musicId_ >= 0) Start(musicId_, true, true);
      break;
  }
  applied_.Push({e, frame_});
}

float Mixer::Next(Voice& v) {
  const std::vector<float>& s = v.sound->samples;
  if (v.pos >= s.size()) {
    if (!v.loop) {
      v = Voice{};
      return 0;
    }
    // The bank hands out no empty sounds, so there is a sample at 0 to wrap to.
    v.pos = 0;
  }
  const float x = s[v.pos++] * v.gain;
  if (v.fade != 0) {
    v.gain += v.fade;
    if (v.gain >= 1) {
      v.gain = 1;
      v.fade = 0;
    } else if (v.gain <= 0) {
      v = Voice{};
    }
  }
  return x;
}

void Mixer::Render(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  Event e;
  while (events_.Pop(e)) Apply(e);
  // Volume changes glide over about 20 ms so a step in the slider does not click.
  const float glide = 1.0f / (0.02f * static_cast<float>(bank_->SampleRate()));
  int active = 0;
  for (const Voice& v : voices_) active += v.sound ? 1 : 0;
  for (int f = 0; f < frames; ++f) {
    float sum = 0;
    if (active > 0)
      for (Voice& v : voices_)
        if (v.sound) sum += Next(v) * (v.music ? kMusicGain : 1.0f);
    // At 48000 Hz the step is 1/960, so going from 0 to 1 takes 960 frames.
    volumeNow_ += std::clamp(volume_ - volumeNow_, -glide, glide);
    const float y = SoftLimit(sum * volumeNow_);
    for (int c = 0; c < channels; ++c)
      out[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] = y;
  }
  frame_ += static_cast<uint64_t>(frames);
  // Counted again because voices can end during the mix.
  active = 0;
  for (const Voice& v : voices_) active += v.sound ? 1 : 0;
  active_.store(active, std::memory_order_relaxed);
}

}  // namespace eng::audio
