#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/synth.h"

namespace eng::audio {
namespace {

constexpr int kRate = 8000;

// Strength of one frequency in a block of samples (Goertzel), scaled by the block length.
float Strength(const std::vector<float>& x, size_t from, size_t count, float hz) {
  const double w = 2 * 3.141592653589793 * hz / kRate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < from + count && i < x.size(); ++i) {
    const double s = x[i] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return static_cast<float>(std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(count));
}

float Peak(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

Sound ToneOf(float hz, float seconds, float gain = 0.5f, Wave wave = Wave::Sine) {
  Note n;
  n.length = seconds;
  n.freq = hz;
  n.gain = gain;
  n.wave = wave;
  return Synthesize({n}, kRate);
}

std::shared_ptr<SoundBank> ThreeTones() {
  auto bank = std::make_shared<SoundBank>(kRate);
  bank->Set(0, ToneOf(300, 0.2f));
  bank->Set(1, ToneOf(700, 0.2f));
  bank->Set(2, ToneOf(1500, 0.2f));
  return bank;
}

// Renders `seconds` of mono output and appends it.
void RenderInto(Mixer& m, std::vector<float>& out, float seconds) {
  std::vector<float> block(static_cast<size_t>(seconds * kRate));
  m.Render(block.data(), static_cast<int>(block.size()), 1);
  out.insert(out.end(), block.begin(), block.end());
}

TEST(Mixer, AScriptedSequenceIsHeardInOrderAndNeverClips) {
  Mixer mixer(ThreeTones());
  std::vector<float> out;
  RenderInto(mixer, out, 0.1f);  // nothing posted: silence
  const std::vector<int> script{2, 0, 1};
  for (int id : script) {
    ASSERT_TRUE(mixer.Post({EventKind::Play, id, 1}));
    RenderInto(mixer, out, 0.25f);
  }
  EXPECT_EQ(Peak({out.begin(), out.begin() + kRate / 10}), 0.0f);
  EXPECT_LT(Peak(out), 1.0f);

  // Each quarter second after the silence is dominated by the tone posted for it.
  const std::vector<float> hz{300, 700, 1500};
  const size_t quarter = kRate / 4;
  for (size_t k = 0; k < script.size(); ++k) {
    const size_t from = kRate / 10 + k * quarter;
    const float own = Strength(out, from, kRate / 5, hz[static_cast<size_t>(script[k])]);
    EXPECT_GT(own, 0.1f) << "segment " << k;
    for (float other : hz)
      if (other != hz[static_cast<size_t>(script[k])]) {
        EXPECT_LT(Strength(out, from, kRate / 5, other), own / 10) << k;
      }
  }

  // The mixer's own record: the same events, in order, at the frame each block began.
  Applied a;
  std::vector<uint64_t> frames;
  for (int id : script) {
    ASSERT_TRUE(mixer.PollApplied(a));
    EXPECT_EQ(a.event.sound, id);
    frames.push_back(a.frame);
  }
  EXPECT_FALSE(mixer.PollApplied(a));
  EXPECT_EQ(frames, (std::vector<uint64_t>{kRate / 10, kRate / 10 + quarter, kRate / 10 + 2 * quarter}));
}

TEST(Mixer, EveryVoiceAtFullScaleStillStaysInsideFullScale) {
  auto bank = std::make_shared<SoundBank>(kRate);
  bank->Set(0, ToneOf(200, 0.5f, 1.0f, Wave::Square));
  Mixer mixer(bank);
  mixer.Post({EventKind::Volume, -1, 1});
  for (int i = 0; i < Mixer::kVoices + 8; ++i) mixer.Post({EventKind::Play, 0, 1});
  std::vector<float> out;
  RenderInto(mixer, out, 0.4f);
  EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);  // the extra plays took over old voices
  EXPECT_LT(Peak(out), 1.0f);
  EXPECT_GT(Peak(out), 0.9f);  // loud, limited, not muted
}

TEST(SoftLimit, QuietPassesUnchangedLoudBendsBelowFullScale) {
  const float rows[][2] = {{0, 0}, {0.3f, 0.3f}, {-0.5f, -0.5f}, {0.6f, 0.6f}};
  for (const auto& r : rows) EXPECT_FLOAT_EQ(SoftLimit(r[0]), r[1]);
  float last = 0;
  for (float x = 0.61f; x < 50; x *= 1.3f) {
    const float y = SoftLimit(x);
    EXPECT_GE(y, last) << x;  // louder in is never quieter out
    if (x < 1.5f) {
      EXPECT_GT(y, last) << x;
    }
    EXPECT_LT(y, 1.0f) << x;
    EXPECT_FLOAT_EQ(SoftLimit(-x), -y);
    last = y;
  }
  EXPECT_EQ(SoftLimit(std::nanf("")), 0.0f);
  EXPECT_LT(SoftLimit(INFINITY), 1.0f);
}

TEST(Mixer, ALoopRunsOnceHoweverOftenItIsTurnedOnAndEndsWhenTurnedOff) {
  auto bank = std::make_shared<SoundBank>(kRate);
  bank->Set(0, ToneOf(400, 0.05f));  // shorter than a render block: it must wrap
  Mixer mixer(bank);
  for (int i = 0; i < 5; ++i) mixer.Post({EventKind::LoopOn, 0, 1});
  std::vector<float> out;
  RenderInto(mixer, out, 0.5f);
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  EXPECT_GT(Strength(out, kRate / 4, kRate / 5, 400), 0.03f);  // still sounding long after one pass
  mixer.Post({EventKind::LoopOff, 0, 1});
  out.clear();
  RenderInto(mixer, out, 0.2f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_EQ(Peak({out.begin() + kRate / 10, out.end()}), 0.0f);
}

TEST(Mixer, SoundAndMusicSwitchesSilenceTheirOwnVoicesOnly) {
  auto bank = std::make_shared<SoundBank>(kRate);
  bank->Set(0, ToneOf(500, 1.0f));   // an effect
  bank->Set(1, ToneOf(900, 0.5f));   // music
  bank->Set(2, ToneOf(1300, 0.5f));  // other music
  Mixer mixer(bank);
  std::vector<float> out;
  mixer.Post({EventKind::Music, 1, 1});
  mixer.Post({EventKind::Play, 0, 1});
  mixer.Post({EventKind::SoundOn, -1, 0});
  mixer.Post({EventKind::Play, 0, 1});  // dropped: sound is off
  RenderInto(mixer, out, 0.2f);
  EXPECT_LT(Strength(out, 0, kRate / 5, 500), 0.001f);
  EXPECT_GT(Strength(out, 0, kRate / 5, 900), 0.05f);

  out.clear();
  mixer.Post({EventKind::Music, 2, 1});  // a new season's loop replaces the old one
  RenderInto(mixer, out, 0.3f);
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  EXPECT_GT(Strength(out, kRate / 10, kRate / 5, 1300), 0.05f);
  EXPECT_LT(Strength(out, kRate / 10, kRate / 5, 900), 0.001f);

  out.clear();
  mixer.Post({EventKind::MusicOn, -1, 0});
  RenderInto(mixer, out, 0.2f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  mixer.Post({EventKind::MusicOn, -1, 1});  // back on: the current season's loop again
  RenderInto(mixer, out, 0.1f);
  EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST(Mixer, UnknownSoundsAndBadValuesPlayNothingAndBreakNothing) {
  Mixer mixer(ThreeTones());
  for (int id : {-5, 3, 1000}) mixer.Post({EventKind::Play, id, 1});
  mixer.Post({EventKind::Volume, -1, std::nanf("")});
  std::vector<float> out;
  RenderInto(mixer, out, 0.1f);
  EXPECT_EQ(Peak(out), 0.0f);
  mixer.Render(nullptr, 100, 2);  // no buffer: nothing written, no crash
  mixer.Render(out.data(), 0, 1);
}

TEST(EventQueue, KeepsOrderDropsWhenFullAndCarriesEverythingAcrossThreads) {
  EventQueue<int, 8> q;
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(q.Push(i));
  EXPECT_FALSE(q.Push(99));
  int v = -1;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(q.Pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(q.Pop(v));

  // One producer, one consumer, many wrap-rounds: every item arrives once and in order.
  EventQueue<int, 16> shared;
  constexpr int kItems = 200000;
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i)
      while (!shared.Push(i)) std::this_thread::yield();
  });
  int expect = 0, wrong = 0;
  while (expect < kItems) {
    if (shared.Pop(v)) {
      if (v != expect) ++wrong;  // counted, not asserted: the producer must be drained and joined
      expect = v + 1;
    } else {
      std::this_thread::yield();
    }
  }
  producer.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace eng::audio
