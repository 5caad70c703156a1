/*
 * Plays haptic patterns as timed rumble pulses on the open game controllers. Play queues a
 * pattern's pulses with absolute due times, and Update sends and drops those that are due, so it
 * must be called regularly for later pulses to be felt on time. HandleEvent keeps the pad list in
 * step with controllers coming and going.
 */
#include "app/platform/haptics_sdl.h"

#include <algorithm>

namespace dropline {

const std::vector<RumblePulse>& RumblePattern(eng::HapticPattern pattern) {
  // Success: two light taps and a firmer one. Failure: a heavy buzz that dies away.
  static const std::vector<RumblePulse> success = {
      {0, 0.2f, 0.55f, 60}, {130, 0.2f, 0.55f, 60}, {260, 0.45f, 0.9f, 140}};
  static const std::vector<RumblePulse> failure = {{0, 0.95f, 0.35f, 300}, {380, 0.5f, 0.1f, 180}};
  return pattern == eng::HapticPattern::Success ? success : failure;
}

SdlHaptics::SdlHaptics() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i))
      if (SDL_GameController* pad = SDL_GameControllerOpen(i)) pads_.push_back(pad);
}

SdlHaptics::~SdlHaptics() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void SdlHaptics::Play(eng::HapticPattern pattern) {
  // Nothing is queued without a pad, so one plugged in later does not play an old pattern.
  if (pads_.empty()) return;
  const uint64_t now = SDL_GetTicks64();
  // At time 1000, the success pulses fall due at 1000, 1130 and 1260.
  for (const RumblePulse& p : RumblePattern(pattern)) queue_.push_back({now + p.atMs, p});
  Update();
}

void SdlHaptics::Update() {
  if (queue_.empty()) return;
  const uint64_t now = SDL_GetTicks64();
  auto due = [now](const Due& d) { return d.atMs <= now; };
  for (const Due& d : queue_) {
    if (!due(d)) continue;
    auto low = static_cast<Uint16>(std::clamp(d.pulse.low, 0.0f, 1.0f) * 65535.0f);
    auto high = static_cast<Uint16>(std::clamp(d.pulse.high, 0.0f, 1.0f) * 65535.0f);
    for (SDL_GameController* pad : pads_) SDL_GameControllerRumble(pad, low, high, d.pulse.lengthMs);
  }
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), due), queue_.end());
}

void SdlHaptics::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
      if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
      else SDL_GameControllerClose(pad);  // already open: drop the extra reference
    }
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    // On removal `which` is an instance id, while on arrival it is a device index, so the pad is
    // found by comparing ids.
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
      SDL_Joystick* js = SDL_GameControllerGetJoystick(*it);
      if (js && SDL_JoystickInstanceID(js) == event.cdevice.which) {
        SDL_GameControllerClose(*it);
        pads_.erase(it);
        // The erase invalidated the iterator, so the loop must stop here.
        break;
      }
    }
  }
}

}  // namespace dropline
