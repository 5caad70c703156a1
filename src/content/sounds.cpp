#include "content/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/synth.h"
#include "game/level/season_rules.h"
#include "game/sound_cues.h"

namespace dropline::content {

namespace {

using eng::audio::MidiHz;
using eng::audio::Note;
using eng::audio::Sound;
using eng::audio::Synthesize;
using eng::audio::Wave;

static_assert(sounds::kCount - sounds::kFirstMusic == season_rules::kSeasonCount, "one music loop a season");

// Scales a sound so its loudest sample sits at `peak`; the mix then has headroom to sum.
Sound Normalised(Sound s, float peak) {
  float most = 0;
  for (float x : s.samples) most = std::max(most, std::fabs(x));
  if (most > 1e-6f)
    for (float& x : s.samples) x *= peak / most;
  return s;
}

Note Tone(float start, float length, float hz, Wave wave, float gain, float release = 0.05f) {
  Note n;
  n.start = start;
  n.length = length;
  n.freq = hz;
  n.wave = wave;
  n.gain = gain;
  n.release = release;
  return n;
}

Note Noise(float start, float length, float brightness, float brightnessEnd, float gain, float attack, float release) {
  Note n;
  n.start = start;
  n.length = length;
  n.wave = Wave::Noise;
  n.brightness = brightness;
  n.brightnessEnd = brightnessEnd;
  n.gain = gain;
  n.attack = attack;
  n.release = release;
  return n;
}

// A short high blip for 3, 2, 1.
Sound Tick(int rate) {
  return Synthesize(
      {Tone(0, 0.09f, MidiHz(84), Wave::Sine, 0.8f, 0.08f), Tone(0, 0.05f, MidiHz(96), Wave::Triangle, 0.2f, 0.04f)},
      rate);
}

// GO: a bright open fifth, an octave over the ticks, rising a touch.
Sound Go(int rate) {
  Note a = Tone(0, 0.5f, MidiHz(79), Wave::Square, 0.35f, 0.35f);
  Note b = Tone(0, 0.5f, MidiHz(84), Wave::Square, 0.35f, 0.35f);
  a.freqEnd = MidiHz(80);
  b.freqEnd = MidiHz(85);
  return Synthesize({a, b, Tone(0, 0.5f, MidiHz(72), Wave::Sine, 0.4f, 0.4f)}, rate);
}

// Push-off: a band of noise opening up and closing again, as air rushing past.
Sound PushOff(int rate) {
  return Synthesize(
      {Noise(0, 0.16f, 0.03f, 0.3f, 0.9f, 0.06f, 0.02f), Noise(0.14f, 0.18f, 0.3f, 0.04f, 0.9f, 0.02f, 0.16f)}, rate);
}

// The rope running through the descender: steady hiss with a faint grind under it. No ramps at
// the ends, so the loop has no seam.
Sound RopeHiss(int rate) {
  Note hiss = Noise(0, 1.0f, 0.35f, 0.35f, 0.5f, 0.001f, 0.001f);
  Note grind = Noise(0, 1.0f, 0.05f, 0.05f, 0.8f, 0.001f, 0.001f);
  return Synthesize({hiss, grind}, rate, 1.0f, 77);
}

// Obstacle hit: a low thump falling in pitch with a crack of noise on top.
Sound Hit(int rate) {
  Note thump = Tone(0, 0.32f, 150, Wave::Sine, 1.0f, 0.25f);
  thump.freqEnd = 45;
  return Synthesize({thump, Noise(0, 0.12f, 0.7f, 0.1f, 0.7f, 0.001f, 0.1f)}, rate, 0, 5);
}

// Respawn: a quick rising arpeggio.
Sound Respawn(int rate) {
  std::vector<Note> notes;
  const std::array<int, 4> steps{72, 76, 79, 84};
  for (size_t i = 0; i < steps.size(); ++i)
    notes.push_back(Tone(0.07f * static_cast<float>(i), 0.14f, MidiHz(steps[i]), Wave::Triangle, 0.6f, 0.1f));
  return Synthesize(notes, rate);
}

// A rival over the line: a soft two-note chime, lower than the player's own sounds.
Sound RivalFinish(int rate) {
  return Synthesize(
      {Tone(0, 0.25f, MidiHz(76), Wave::Sine, 0.6f, 0.2f), Tone(0.12f, 0.35f, MidiHz(81), Wave::Sine, 0.6f, 0.3f)},
      rate);
}

// Win: a rising major triad and a held top note with a little vibrato.
Sound Win(int rate) {
  std::vector<Note> notes;
  const std::array<int, 3> run{72, 76, 79};
  for (size_t i = 0; i < run.size(); ++i) {
    const float t = 0.12f * static_cast<float>(i);
    notes.push_back(Tone(t, 0.14f, MidiHz(run[i]), Wave::Square, 0.3f, 0.06f));
    notes.push_back(Tone(t, 0.14f, MidiHz(run[i] - 12), Wave::Triangle, 0.4f, 0.06f));
  }
  Note top = Tone(0.36f, 0.7f, MidiHz(84), Wave::Square, 0.3f, 0.4f);
  top.vibrato = 0.25f;
  notes.push_back(top);
  notes.push_back(Tone(0.36f, 0.7f, MidiHz(76), Wave::Triangle, 0.35f, 0.4f));
  notes.push_back(Tone(0.36f, 0.7f, MidiHz(60), Wave::Triangle, 0.5f, 0.4f));
  return Synthesize(notes, rate);
}

// Knock-out: a sagging saw, a sad trombone in miniature, over a low thud.
Sound KnockOut(int rate) {
  Note fall = Tone(0, 0.8f, MidiHz(67), Wave::Saw, 0.5f, 0.3f);
  fall.freqEnd = MidiHz(55);
  fall.vibrato = 0.4f;
  fall.brightness = 0.3f;
  Note thud = Tone(0, 0.25f, 110, Wave::Sine, 0.8f, 0.2f);
  thud.freqEnd = 40;
  return Synthesize({fall, thud}, rate);
}

// A button: a very short tick with a little body.
Sound Click(int rate) {
  return Synthesize({Tone(0, 0.035f, 1800, Wave::Square, 0.3f, 0.03f), Tone(0, 0.05f, 600, Wave::Sine, 0.5f, 0.045f)},
                    rate);
}

// A season's loop: four bars of four beats, a bass on the root, an arpeggio over the chord and a
// light noise hat. Every note ends inside the loop, so it repeats without a seam.
struct Tune {
  float bpm;
  int key;                                   // MIDI root
  std::array<std::array<int, 3>, 4> chords;  // semitones over the key, one chord a bar
  Wave lead;
};

Sound Music(const Tune& tune, int rate) {
  const float beat = 60.0f / tune.bpm;
  std::vector<Note> notes;
  for (int bar = 0; bar < 4; ++bar) {
    const auto& chord = tune.chords[static_cast<size_t>(bar)];
    const float barStart = static_cast<float>(bar) * 4 * beat;
    for (int b = 0; b < 4; b += 2)
      notes.push_back(Tone(barStart + static_cast<float>(b) * beat, 1.8f * beat, MidiHz(tune.key - 12 + chord[0]),
                           Wave::Triangle, 0.55f, 0.3f * beat));
    for (int e = 0; e < 8; ++e) {
      const int step = (e % 4 == 3) ? 1 : e % 4;  // up and back down the chord
      const int pitch = tune.key + 12 + chord[static_cast<size_t>(step)];
      notes.push_back(Tone(barStart + static_cast<float>(e) * 0.5f * beat, 0.45f * beat, MidiHz(pitch), tune.lead,
                           0.18f, 0.25f * beat));
    }
    for (int b = 0; b < 4; ++b)
      notes.push_back(Noise(barStart + (static_cast<float>(b) + 0.5f) * beat, 0.06f, 0.9f, 0.9f, 0.12f, 0.001f, 0.05f));
  }
  return Synthesize(notes, rate, 16 * beat, 9);
}

constexpr std::array<Tune, 5> kTunes{{
    {112, 60, {{{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}}, Wave::Square},     // bright major
    {100, 57, {{{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}}}, Wave::Triangle},  // cool minor
    {120, 62, {{{0, 3, 7}, {5, 9, 12}, {0, 3, 7}, {10, 14, 17}}}, Wave::Square},      // driving
    {92, 65, {{{0, 4, 7}, {2, 6, 9}, {0, 4, 7}, {7, 11, 14}}}, Wave::Triangle},       // dreamy
    {128, 64, {{{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}}}, Wave::Saw},         // tense
}};

}  // namespace

std::shared_ptr<eng::audio::SoundBank> BuildSoundBank(int sampleRate) {
  auto bank = std::make_shared<eng::audio::SoundBank>(sampleRate);
  const int r = bank->SampleRate();
  bank->Set(sounds::kTick, Normalised(Tick(r), 0.6f));
  bank->Set(sounds::kGo, Normalised(Go(r), 0.7f));
  bank->Set(sounds::kPushOff, Normalised(PushOff(r), 0.35f));
  bank->Set(sounds::kRopeHiss, Normalised(RopeHiss(r), 0.18f));
  bank->Set(sounds::kHit, Normalised(Hit(r), 0.8f));
  bank->Set(sounds::kRespawn, Normalised(Respawn(r), 0.5f));
  bank->Set(sounds::kRivalFinish, Normalised(RivalFinish(r), 0.45f));
  bank->Set(sounds::kWin, Normalised(Win(r), 0.7f));
  bank->Set(sounds::kKnockOut, Normalised(KnockOut(r), 0.7f));
  bank->Set(sounds::kClick, Normalised(Click(r), 0.4f));
  for (size_t i = 0; i < kTunes.size(); ++i)
    bank->Set(sounds::kFirstMusic + static_cast<int>(i), Normalised(Music(kTunes[i], r), 0.8f));
  return bank;
}

}  // namespace dropline::content
