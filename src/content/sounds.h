#pragma once
// The game's sounds, synthesised at start: no sound file is read or shipped.
#include <memory>

#include "engine/audio/sound.h"

namespace dropline::content {

// Every sound of sounds:: (game/sound_cues.h) at `sampleRate`.
std::shared_ptr<eng::audio::SoundBank> BuildSoundBank(int sampleRate);

}  // namespace dropline::content
