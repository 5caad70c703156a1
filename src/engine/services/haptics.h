#pragma once
#include <vector>

namespace eng {

enum class HapticPattern { Success, Failure };

// Plays a pattern where the device can; never falls back to a plain vibration.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Play(HapticPattern pattern) = 0;
};

// Headless: remembers what was played, for tests and the simulator.
class RecordingHaptics final : public Haptics {
 public:
  void Play(HapticPattern pattern) override { played.push_back(pattern); }
  std::vector<HapticPattern> played;
};

}  // namespace eng
