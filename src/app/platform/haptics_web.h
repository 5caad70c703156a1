#pragma once
// Haptic patterns through the browser's vibration call, where the browser has one; elsewhere
// nothing plays, as with a desktop that has no controller.
#include "engine/services/haptics.h"

namespace dropline {

class WebHaptics final : public eng::Haptics {
 public:
  void Play(eng::HapticPattern pattern) override;

 private:
  double busyUntilMs_ = 0;  // page clock time at which the last pattern ends
};

}  // namespace dropline
