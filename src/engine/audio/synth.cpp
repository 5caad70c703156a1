/*
 * Builds a sound by adding notes into one zeroed buffer. Synthesize sizes the buffer and gives
 * each note its own noise seed; AddNote then runs each sample through pitch glide, vibrato,
 * oscillator, low-pass and envelope. The same notes, rate, length and seed repeat the same noise.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Attack-release envelope; the ends are ramps so no note starts or stops with a click.
float Envelope(const Note& n, float t) {
  if (t < 0 || t >= n.length) return 0;
  const float a = std::max(n.attack, 0.001f);
  const float r = std::clamp(n.release, 0.001f, n.length);
  float e = 1;
  if (t < a) e = t / a;
  const float left = n.length - t;
  // Where attack and release overlap, the lower ramp wins, so a short note peaks below full level.
  if (left < r) e = std::min(e, left / r);
  return e;
}

float Oscillator(Wave w, double phase, uint32_t& noise) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Square: return p < 0.5 ? 0.7f : -0.7f;  // squares are loud; trimmed to sit with the rest
    case Wave::Saw: return static_cast<float>(2 * p - 1) * 0.8f;
    case Wave::Noise:
    // Unsigned wraparound is intended. The top 24 bits fit a float exactly and map to -1 up to
    // just under 1.
    default: noise = noise * 1664525u + 1013904223u; return static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
  }
}

void AddNote(const Note& n, int rate, std::vector<float>& out, uint32_t seed) {
  const auto first = static_cast<size_t>(std::max(0.0f, n.start) * static_cast<float>(rate));
  const auto count = static_cast<size_t>(std::max(0.0f, n.length) * static_cast<float>(rate));
  const float f1 = n.freqEnd > 0 ? n.freqEnd : n.freq;
  const float b1 = n.brightnessEnd >= 0 ? n.brightnessEnd : n.brightness;
  double phase = 0;
  float low = 0;
  uint32_t noise = seed * 2654435761u + 12345u;
  // Glides are even in pitch: the frequency takes the same ratio every sample.
  const double glide =
      count > 0 ? std::pow(static_cast<double>(f1) / std::max(n.freq, 1.0f), 1.0 / static_cast<double>(count)) : 1;
  // From 440 to 880 Hz over 48000 samples, each step multiplies by 2^(1/48000), reaching 622 Hz
  // halfway.
  double glided = n.freq;
  // A note running past the buffer is cut there.
  for (size_t i = 0; i < count && first + i < out.size(); ++i, glided *= glide) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float k = n.length > 0 ? t / n.length : 0;
    auto f = static_cast<float>(glided);
    if (n.vibrato > 0) f *= std::pow(2.0f, n.vibrato / 12.0f * std::sin(static_cast<float>(kTwoPi) * 6 * t));
    // Phase is accumulated in cycles, so a changing frequency bends the wave without a jump.
    phase += static_cast<double>(f) / rate;
    float s = Oscillator(n.wave, phase, noise);
    const float b = std::clamp(n.brightness + (b1 - n.brightness) * k, 0.001f, 1.0f);
    // At b = 1 the input passes unchanged; at 0.25 the output moves a quarter of the way to it.
    low += b * (s - low);
    out[first + i] += low * n.gain * Envelope(n, t);
  }
}

}  // namespace

Sound Synthesize(const std::vector<Note>& notes, int sampleRate, float seconds, uint32_t seed) {
  float end = seconds;
  if (end <= 0)
    for (const Note& n : notes) end = std::max(end, n.start + n.length);
  Sound s;
  s.samples.assign(static_cast<size_t>(std::max(0.0f, end) * static_cast<float>(sampleRate)), 0.0f);
  uint32_t i = 0;
  // Separate seeds keep overlapping noise notes from being identical and simply doubling up.
  for (const Note& n : notes) AddNote(n, sampleRate, s.samples, seed + 7919u * ++i);
  return s;
}

// Twelve notes double the pitch: 81 gives 880 Hz, 57 gives 220.
float MidiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

}  // namespace eng::audio
