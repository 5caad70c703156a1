#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace eng {

enum class HapticPattern { Success, Failure };

// Plays a pattern where the device can; never falls back to a plain vibration.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Play(HapticPattern pattern) = 0;
};

// Headless: counts what was played, for tests and the simulator. Counts, not a list: the game
// plays a pattern every frame of its haptic windows, and a list would grow with every race.
class RecordingHaptics final : public Haptics {
 public:
  void Play(HapticPattern pattern) override { ++counts_[Index(pattern)]; }
  int64_t Count(HapticPattern pattern) const { return counts_[Index(pattern)]; }

 private:
  static size_t Index(HapticPattern pattern) { return pattern == HapticPattern::Success ? 0 : 1; }
  std::array<int64_t, 2> counts_{};
};

}  // namespace eng
