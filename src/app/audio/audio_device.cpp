#include "app/audio/audio_device.h"

#include <cstdio>
#include <ostream>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "content/sounds.h"
#include "engine/audio/mixer_audio.h"

namespace dropline {

namespace {

// With no sound card, the system's ALSA library writes a dozen lines of its own to stderr while
// SDL looks for a device. The game says it once, in its own words; theirs are kept out.
class QuietStderr {
 public:
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
#else
  // The browser has no such library; user-provided, so an unused guard raises no warning.
  QuietStderr() {}
  ~QuietStderr() {}
#endif
};

}  // namespace

AudioDevice::~AudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback to return
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(const AudioSettings& settings, std::ostream& warn) {
  const char* silent = "dropline: no audio device; playing without sound\n";
  SDL_AudioSpec want{}, have{};
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      want.freq = 48000;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 512;  // about 11 ms: a cue is heard within a frame or so of its post
      want.callback = &AudioDevice::Callback;
      want.userdata = this;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    }
  }
  if (!device_) {
    warn << silent;
    return false;
  }
  channels_ = have.channels > 0 ? have.channels : 1;
  settings_ = settings;
#ifdef __EMSCRIPTEN__
  // The browser build has no threads.
  std::promise<std::shared_ptr<eng::audio::SoundBank>> made;
  made.set_value(content::BuildSoundBank(have.freq));
  sounds_ = made.get_future();
#else
  sounds_ = std::async(std::launch::async, content::BuildSoundBank, have.freq);
#endif
  return true;
}

std::unique_ptr<eng::Audio> AudioDevice::MakeService() {
  if (!device_) return nullptr;
  if (!mixer_) {
    if (!sounds_.valid()) return nullptr;
    mixer_ = std::make_unique<eng::audio::Mixer>(sounds_.get());
    Apply(settings_);
    SDL_PauseAudioDevice(device_, 0);  // the callback mixes from here on
  }
  return std::make_unique<eng::audio::MixerAudio>(*mixer_);
}

void AudioDevice::Apply(const AudioSettings& s) {
  if (!mixer_) return;
  using eng::audio::EventKind;
  mixer_->Post({EventKind::Volume, -1, s.volume});
  mixer_->Post({EventKind::SoundOn, -1, s.sound ? 1.0f : 0.0f});
  mixer_->Post({EventKind::MusicOn, -1, s.music ? 1.0f : 0.0f});
}

void AudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float)) / d->channels_;
  d->mixer_->Render(reinterpret_cast<float*>(stream), frames, d->channels_);
}

}  // namespace dropline
