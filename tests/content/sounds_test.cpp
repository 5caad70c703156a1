#include "content/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"
#include "game/sound_cues.h"

namespace dropline::content {
namespace {

using eng::audio::Applied;
using eng::audio::EventKind;
using eng::audio::Mixer;

constexpr int kRate = 22050;

float Rms(const std::vector<float>& x, size_t from, size_t count) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < from + count && i < x.size(); ++i, ++n) sum += static_cast<double>(x[i]) * x[i];
  return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

TEST(GameSounds, EverySoundIsMadeAudibleAndLeavesHeadroom) {
  const auto bank = BuildSoundBank(kRate);
  for (int id = 0; id < sounds::kCount; ++id) {
    const eng::audio::Sound* s = bank->Get(id);
    ASSERT_NE(s, nullptr) << id;
    float peak = 0;
    for (float x : s->samples) {
      ASSERT_TRUE(std::isfinite(x)) << id;
      peak = std::max(peak, std::fabs(x));
    }
    EXPECT_GT(Rms(s->samples, 0, s->samples.size()), 0.01f) << id;
    EXPECT_LE(peak, 0.81f) << id;
  }
  // Music loops are a few seconds; effects are short enough to answer an action and be gone.
  for (int id = sounds::kFirstMusic; id < sounds::kCount; ++id)
    EXPECT_GT(bank->Get(id)->samples.size(), static_cast<size_t>(4 * kRate)) << id;
  for (int id : {sounds::kTick, sounds::kClick, sounds::kPushOff, sounds::kHit})
    EXPECT_LT(bank->Get(id)->samples.size(), static_cast<size_t>(kRate / 2)) << id;
}

TEST(GameSounds, LoopsJoinWithoutAJump) {
  const auto bank = BuildSoundBank(kRate);
  for (int id = sounds::kRopeHiss; id < sounds::kCount; id = id == sounds::kRopeHiss ? sounds::kFirstMusic : id + 1) {
    const std::vector<float>& x = bank->Get(id)->samples;
    // Music ends every note inside the loop: the seam is quiet on both sides.
    if (id >= sounds::kFirstMusic) {
      EXPECT_LT(std::fabs(x.front()), 0.02f) << id;
      EXPECT_LT(std::fabs(x.back()), 0.02f) << id;
    } else {
      // The hiss has no ramps at its ends: as loud at the seam as in the middle.
      EXPECT_GT(Rms(x, 0, 400), 0.5f * Rms(x, x.size() / 2, 400));
      EXPECT_GT(Rms(x, x.size() - 400, 400), 0.5f * Rms(x, x.size() / 2, 400));
    }
  }
}

// A race's worth of cues through the mixer, a block at a time as the audio thread would take
// them: heard, never clipped, and applied in the order they were posted.
TEST(GameSounds, ARaceOfCuesMixesAudiblyUnclippedAndInOrder) {
  Mixer mixer(BuildSoundBank(kRate));
  const std::vector<eng::audio::Event> script{
      {EventKind::Music, sounds::kFirstMusic, 1}, {EventKind::Play, sounds::kTick, 1},
      {EventKind::Play, sounds::kTick, 1},        {EventKind::Play, sounds::kTick, 1},
      {EventKind::Play, sounds::kGo, 1},          {EventKind::LoopOn, sounds::kRopeHiss, 1},
      {EventKind::Play, sounds::kPushOff, 1},     {EventKind::Play, sounds::kPushOff, 1},
      {EventKind::Play, sounds::kHit, 1},         {EventKind::LoopOff, sounds::kRopeHiss, 1},
      {EventKind::Play, sounds::kRespawn, 1},     {EventKind::Play, sounds::kRivalFinish, 1},
      {EventKind::Play, sounds::kWin, 1},         {EventKind::Play, sounds::kClick, 1},
  };
  // Everything at full volume, and the loud cues piled onto each other on purpose.
  mixer.Post({EventKind::Volume, -1, 1});
  std::vector<float> out, block(2 * 256);
  for (const auto& e : script) {
    ASSERT_TRUE(mixer.Post(e));
    if (e.sound == sounds::kHit) {
      mixer.Post({EventKind::Play, sounds::kWin, 1});
      mixer.Post({EventKind::Play, sounds::kKnockOut, 1});
    }
    for (int k = 0; k < 8; ++k) {
      mixer.Render(block.data(), 256, 2);
      out.insert(out.end(), block.begin(), block.end());
    }
  }
  float peak = 0;
  for (float x : out) peak = std::max(peak, std::fabs(x));
  EXPECT_LT(peak, 1.0f);
  EXPECT_GT(Rms(out, 0, out.size()), 0.05f);

  Applied a;
  ASSERT_TRUE(mixer.PollApplied(a));
  EXPECT_EQ(a.event.kind, EventKind::Volume);
  uint64_t lastFrame = 0;
  for (const auto& e : script) {
    ASSERT_TRUE(mixer.PollApplied(a));
    EXPECT_EQ(a.event.kind, e.kind);
    EXPECT_EQ(a.event.sound, e.sound);
    EXPECT_GE(a.frame, lastFrame);
    lastFrame = a.frame;
    if (e.sound == sounds::kHit) {
      ASSERT_TRUE(mixer.PollApplied(a));
      ASSERT_TRUE(mixer.PollApplied(a));
      EXPECT_EQ(a.event.sound, sounds::kKnockOut);
    }
  }
}

}  // namespace
}  // namespace dropline::content
