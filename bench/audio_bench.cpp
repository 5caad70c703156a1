// The audio thread's share: one device block of the mix with a busy race's voices, and the
// one-off cost of making every sound at start.
#include <benchmark/benchmark.h>

#include <vector>

#include "content/sounds.h"
#include "engine/audio/mixer.h"
#include "game/sound_cues.h"

namespace {

using namespace dropline;
using eng::audio::EventKind;

// 512 stereo frames at 48 kHz, the block the window asks SDL for: about 10.7 ms of sound.
void BM_MixOneDeviceBlock(benchmark::State& state) {
  eng::audio::Mixer mixer(content::BuildSoundBank(48000));
  mixer.Post({EventKind::Music, sounds::kFirstMusic, 1});
  mixer.Post({EventKind::LoopOn, sounds::kRopeHiss, 1});
  const auto voices = static_cast<int>(state.range(0));
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    // Keep the requested number of one-shots going, as a pile-up of cues would.
    while (mixer.ActiveVoices() < voices) {
      mixer.Post({EventKind::Play, sounds::kWin, 1});
      mixer.Render(out.data(), 1, 2);
    }
    mixer.Render(out.data(), 512, 2);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOneDeviceBlock)->Arg(2)->Arg(8)->Arg(eng::audio::Mixer::kVoices);

void BM_BuildSoundBank(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::BuildSoundBank(48000));
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

}  // namespace
