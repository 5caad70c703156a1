#pragma once
// The game's sounds on SDL's audio device: the mixer runs in SDL's audio callback, on SDL's
// thread; the game thread only posts events. Without a device the game plays silently.
#include <SDL.h>

#include <future>
#include <iosfwd>
#include <memory>

#include "app/audio/audio_settings.h"
#include "engine/audio/mixer.h"
#include "engine/services/audio.h"

namespace dropline {

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice();

  // Opens the default device and starts making the sounds at its rate, on a thread of their
  // own where there are threads: a tenth of a second of synthesis that the window's opening
  // hides. False, after one line on `warn`, when there is no device: the game then runs silent.
  bool Open(const AudioSettings& settings, std::ostream& warn);
  // The service the game calls, once the sounds are made (it waits for them); null when no
  // device is open. Must not outlive this device.
  std::unique_ptr<eng::Audio> MakeService();
  void Apply(const AudioSettings& settings);

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  int channels_ = 2;
  AudioSettings settings_;
  std::future<std::shared_ptr<eng::audio::SoundBank>> sounds_;
  std::unique_ptr<eng::audio::Mixer> mixer_;
};

}  // namespace dropline
