#pragma once
// A small additive synthesiser: notes of simple waves or filtered noise with an attack and a
// release, summed into one sound. Everything the game plays is built from these.
#include <cstdint>
#include <vector>

#include "engine/audio/sound.h"

namespace eng::audio {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
  float start = 0;    // seconds into the sound
  float length = 0;   // seconds, release included
  float freq = 440;   // Hz at the start (noise: ignored)
  float freqEnd = 0;  // Hz at the end; 0 keeps `freq`
  float gain = 0.5f;
  Wave wave = Wave::Sine;
  float attack = 0.005f;
  float release = 0.05f;
  // One-pole low-pass amount, 0 (dark) to 1 (open); turns noise into hiss or a whoosh.
  float brightness = 1;
  float brightnessEnd = -1;  // < 0 keeps `brightness`
  float vibrato = 0;         // depth in semitones at 6 Hz
};

// Renders the notes into a sound `seconds` long (the longest note's end when 0). `seed`
// fixes the noise so a sound is the same in every run.
Sound Synthesize(const std::vector<Note>& notes, int sampleRate, float seconds = 0, uint32_t seed = 1);

// Equal-tempered pitch of a MIDI note number (69 is A4, 440 Hz).
float MidiHz(int note);

}  // namespace eng::audio
