/*
 * Renders notes into samples and judges the result by its length, its level and its rate of upward
 * zero crossings. For plain waves and a glide that rate is compared with the pitch asked for; for
 * noise it only shows how much high frequency is left. The last test covers a note that overruns
 * the sound, an empty list and negative times.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng::audio {
namespace {

constexpr int kRate = 16000;

// Upward zero crossings per second over [from, from + count): the pitch of a plain wave.
float Pitch(const std::vector<float>& x, size_t from, size_t count) {
  int crossings = 0;
  // Each sample is compared with the one before it, hence the start at from + 1. At 440 Hz a
  // window of 4000 samples holds about 110 crossings, and 110 * 16000 / 4000 = 440; one crossing
  // more or less moves that by 4.
  for (size_t i = from + 1; i < from + count && i < x.size(); ++i) crossings += (x[i - 1] < 0 && x[i] >= 0) ? 1 : 0;
  return static_cast<float>(crossings) * kRate / static_cast<float>(count);
}

TEST(Synth, EachWaveSoundsAtItsPitchAndStartsAndEndsAtSilence) {
  for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
    Note n;
    n.length = 0.5f;
    n.freq = 440;
    n.wave = w;
    const Sound s = Synthesize({n}, kRate);
    ASSERT_EQ(s.samples.size(), static_cast<size_t>(kRate / 2));
    EXPECT_NEAR(Pitch(s.samples, kRate / 10, kRate / 4), 440, 10) << static_cast<int>(w);
    EXPECT_EQ(s.samples.front(), 0.0f);  // the attack ramp starts from nothing: no click
    EXPECT_LT(std::fabs(s.samples.back()), 0.01f);
  }
}

TEST(Synth, AGlideArrivesAtItsEndPitch) {
  Note n;
  n.length = 1;
  n.freq = 200;
  n.freqEnd = 800;
  const Sound s = Synthesize({n}, kRate);
  // The pitch follows 200 * 4^t, so the window from 0 to 0.1 s averages about 200 * 4^0.05 = 214.
  // The last window, centred on 0.95 s, gives about 746.
  EXPECT_NEAR(Pitch(s.samples, 0, kRate / 10), 215, 25);
  EXPECT_NEAR(Pitch(s.samples, kRate / 2 - kRate / 20, kRate / 10), 400, 30);  // even in pitch: halfway is the octave
  EXPECT_NEAR(Pitch(s.samples, kRate - kRate / 10, kRate / 10), 747, 40);
}

TEST(Synth, NoiseIsFixedByItsSeedAndDarkenedByItsBrightness) {
  Note n;
  n.length = 0.3f;
  n.wave = Wave::Noise;
  n.gain = 1;
  const Sound a = Synthesize({n}, kRate, 0, 4), b = Synthesize({n}, kRate, 0, 4), c = Synthesize({n}, kRate, 0, 5);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_NE(a.samples, c.samples);
  n.brightness = 0.02f;
  const Sound dark = Synthesize({n}, kRate, 0, 4);
  // A low-passed noise crosses zero far less often than open noise.
  EXPECT_LT(Pitch(dark.samples, 0, dark.samples.size()) * 4, Pitch(a.samples, 0, a.samples.size()));
}

TEST(Synth, NotesPastTheEndAreCutAndEmptyInputsGiveSilence) {
  Note late;
  // The note would run from 0.9 s to 1.9 s, but the 1 s asked for below wins.
  late.start = 0.9f;
  late.length = 1;
  const Sound s = Synthesize({late}, kRate, 1.0f);
  EXPECT_EQ(s.samples.size(), static_cast<size_t>(kRate));
  EXPECT_EQ(s.samples[kRate / 2], 0.0f);
  EXPECT_TRUE(Synthesize({}, kRate).samples.empty());
  Note broken;
  broken.length = -1;
  broken.start = -3;
  EXPECT_TRUE(Synthesize({broken}, kRate, 0.1f).samples.size() == static_cast<size_t>(kRate / 10));
}

}  // namespace
}  // namespace eng::audio
