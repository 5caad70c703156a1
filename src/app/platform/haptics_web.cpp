#include "app/platform/haptics_web.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "app/platform/haptics_sdl.h"

namespace dropline {

namespace {

// navigator.vibrate takes alternating on and off times in ms; a phone motor has one strength,
// so a pulse is simply on for its length.
std::vector<int> VibrationOf(const std::vector<RumblePulse>& pulses) {
  std::vector<int> times;
  uint32_t end = 0;
  for (const RumblePulse& p : pulses) {
    if (!times.empty()) times.push_back(static_cast<int>(p.atMs > end ? p.atMs - end : 0));
    times.push_back(static_cast<int>(p.lengthMs));
    end = std::max(end, p.atMs + p.lengthMs);
  }
  return times;
}

}  // namespace

void WebHaptics::Play(eng::HapticPattern pattern) {
  // A new call cuts the running pattern short; the game asks again every frame while it wants
  // one, which would leave a phone buzzing flat out.
  const double now = emscripten_get_now();
  if (now < busyUntilMs_) return;
  const std::vector<int> times = VibrationOf(RumblePattern(pattern));
  double total = 0;
  for (int t : times) total += t;
  busyUntilMs_ = now + total;
  // clang-format off
  EM_ASM({
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    navigator.vibrate(Array.from(HEAP32.subarray($0 >> 2, ($0 >> 2) + $1)));
  }, times.data(), static_cast<int>(times.size()));
  // clang-format on
}

}  // namespace dropline
