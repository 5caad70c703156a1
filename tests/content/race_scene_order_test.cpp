// The race scene runs its behaviours in the order it declares, not in the order its builder
// happens to make its objects: the same race comes out of a shuffled build, frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/host/host.h"
#include "app/sim/bot.h"
#include "content/content.h"
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"

namespace {

constexpr float kDt = 1.0f / 60;

std::string Bits(eng::Vec3 v) {
  uint32_t b[3];
  std::memcpy(&b[0], &v.x, 4);
  std::memcpy(&b[1], &v.y, 4);
  std::memcpy(&b[2], &v.z, 4);
  return std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]);
}

// What a frame left behind, whatever order the objects sit in: every body's pose and speed and
// every shown text, sorted.
std::string Digest(eng::Game& game) {
  std::vector<std::string> entries;
  for (const auto& o : game.scene().Objects()) {
    if (o->Destroyed()) continue;
    if (const auto* body = o->Get<eng::Rigidbody>())
      entries.push_back(o->Name() + "@" + Bits(o->transform().Position()) + "v" + Bits(body->Velocity()));
    if (const auto* label = o->Get<eng::TextLabel>(); label && o->ActiveInHierarchy())
      entries.push_back(o->Name() + "=" + label->text);
  }
  std::sort(entries.begin(), entries.end());
  std::ostringstream out;
  out << game.scene().BuildIndex() << ' ' << game.SceneLoads() << ' ';
  for (const auto& e : entries) out << e << ';';
  return out.str();
}

// Plays from the boot scene with a bot for `seconds` of game time, the race scene built by
// `build`; one digest a frame.
std::vector<std::string> Play(const std::function<void(eng::Scene&)>& build, dropline::BotKind kind, double seconds) {
  dropline::HostOptions options;
  options.seed = 5;
  std::ostringstream warnings;
  std::unique_ptr<dropline::Host> host = dropline::CreateHost(std::move(options), warnings);
  eng::Game& game = *host->game;
  game.SetSceneBuilder(dropline::content::kRaceScene, build);
  dropline::Bot bot(kind, "Ordered", 9);
  std::vector<std::string> frames;
  while (game.Time() < seconds) {
    bot.BeforeFrame(game);
    game.Frame(kDt);
    frames.push_back(Digest(game));
  }
  return frames;
}

void ExpectSameRace(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i]) FAIL() << "the races part at frame " << i << ":\n" << want[i] << "\n" << got[i];
}

struct Bots {
  dropline::BotKind kind;
  double seconds;
};

class ShuffledBuild : public ::testing::TestWithParam<Bots> {};

TEST_P(ShuffledBuild, PlaysTheSameRaceFrameForFrame) {
  const auto [kind, seconds] = GetParam();
  const auto reference = Play(dropline::content::BuildRaceScene, kind, seconds);
  ASSERT_EQ(reference.back().substr(0, 2), "1 ") << "the race scene never came";
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("shuffle " + std::to_string(seed));
    const auto shuffled = Play(
        [seed](eng::Scene& s) {
          dropline::content::BuildRaceScene(s);
          s.ShuffleCreationOrder(seed);
        },
        kind, seconds);
    ExpectSameRace(reference, shuffled);
  }
}

// Smart wins and goes on to stage 2 (a second race scene); random presses buttons at odd times.
INSTANTIATE_TEST_SUITE_P(Bots, ShuffledBuild,
                         ::testing::Values(Bots{dropline::BotKind::Smart, 120}, Bots{dropline::BotKind::Random, 90}));

TEST(RaceSceneOrder, EveryBehaviourOfARaceHasItsDeclaredPlace) {
  dropline::HostOptions options;
  std::ostringstream warnings;
  std::unique_ptr<dropline::Host> host = dropline::CreateHost(std::move(options), warnings);
  eng::Game& game = *host->game;
  dropline::Bot bot(dropline::BotKind::Hold, "Ordered", 1);
  while (game.Time() < 20) {
    bot.BeforeFrame(game);
    game.Frame(kDt);
  }
  ASSERT_EQ(game.scene().BuildIndex(), dropline::content::kRaceScene);
  const eng::BehaviourOrder& order = game.scene().DeclaredOrder();
  for (const eng::Behaviour* b : game.scene().Behaviours()) {
    if (!b) continue;
    EXPECT_TRUE(order.Lists(b->Kind())) << typeid(*b).name() << " on " << b->GetObject().Name();
  }
}

}  // namespace
