#pragma once
// Sounds as plain sample data: mono floats at the bank's rate, made in code and never loaded.
#include <cstddef>
#include <vector>

namespace eng::audio {

struct Sound {
  std::vector<float> samples;  // -1 to 1
};

// Sounds by number; a number with no sound plays nothing.
class SoundBank {
 public:
  explicit SoundBank(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 1) {}
  int SampleRate() const { return sampleRate_; }
  void Set(int id, Sound sound) {
    if (id < 0) return;
    if (static_cast<size_t>(id) >= sounds_.size()) sounds_.resize(static_cast<size_t>(id) + 1);
    sounds_[static_cast<size_t>(id)] = std::move(sound);
  }
  const Sound* Get(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= sounds_.size()) return nullptr;
    const Sound& s = sounds_[static_cast<size_t>(id)];
    return s.samples.empty() ? nullptr : &s;
  }
  size_t Size() const { return sounds_.size(); }

 private:
  int sampleRate_;
  std::vector<Sound> sounds_;
};

}  // namespace eng::audio
