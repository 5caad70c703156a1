#pragma once
// Haptic patterns as game-controller rumble. Without a connected controller nothing plays:
// there is no fallback to some other buzz.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/services/haptics.h"

namespace dropline {

// One burst of a pattern: when it starts (after the pattern starts), motor strengths 0 to 1.
struct RumblePulse {
  uint32_t atMs;
  float low, high;
  uint32_t lengthMs;
};

const std::vector<RumblePulse>& RumblePattern(eng::HapticPattern pattern);

class SdlHaptics final : public eng::Haptics {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Play(eng::HapticPattern pattern) override;
  // Starts the pulses that are due; call once a frame.
  void Update();
  // Controller hot-plug events from the window's event loop.
  void HandleEvent(const SDL_Event& event);

 private:
  struct Due {
    uint64_t atMs;
    RumblePulse pulse;
  };
  std::vector<SDL_GameController*> pads_;
  std::vector<Due> queue_;
};

}  // namespace dropline
