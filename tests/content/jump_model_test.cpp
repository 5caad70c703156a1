// The jump model the course and the smart bot rely on: it must agree with the physics the
// player's climber really flies, and the echoed rows must stand one idle hop apart.
#include "content/jump_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "app/sim/bot.h"
#include "content/content.h"
#include "content/tuning.h"
#include "content_test_util.h"
#include "game/race_state.h"
#include "game/runners/climber.h"
#include "game/runners/wall_sensor.h"

namespace {

namespace content = dropline::content;
namespace tuning = dropline::tuning;

TEST(JumpModel, HoldingLongerDropsFurtherWithinOneAndTwoIdleHops) {
  const content::Hop idle = content::IdleHop(), held = content::HeldHop();
  float last = idle.drop;
  for (float hold : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    const float drop = content::PlayerHop(0.05f, hold).drop;
    EXPECT_GT(drop, last) << hold;
    EXPECT_LT(drop, held.drop + 1e-4f) << hold;
    last = drop;
  }
  // An echo one idle hop below a row must fall outside a held hop's fatal window at that row,
  // and a held hop must not reach two idle hops, or holding would meet the echo where it met
  // the row.
  const float window = tuning::kRunnerHeight + tuning::kObstacleSize.y + held.approach;
  EXPECT_GT(held.drop - idle.drop, window);
  EXPECT_LT(held.drop, 2 * idle.drop);
}

// Heights lost between consecutive wall contacts of the player's climber, leaving out the ones
// a death lies between, until `hops` are gathered or a minute has passed.
std::vector<float> HopDrops(dropline::BotKind kind, size_t hops) {
  content_test::RaceHost race;
  dropline::Bot bot(kind, "Model", 1);
  dropline::RaceState& r = dropline::Race(race.game());
  std::vector<float> out;
  bool wasOnWall = true;
  float last = 0;
  bool haveLast = false;
  for (int i = 0; i < 60 * 60 && out.size() < hops; ++i) {
    bot.BeforeFrame(race.game());
    race.game().Frame(content_test::kDt);
    eng::Object* player = r.Player();
    auto* climber = player ? player->Get<dropline::Climber>() : nullptr;
    if (!climber || !climber->Enabled()) continue;
    auto* sensor = climber->wallSensorObject ? climber->wallSensorObject->Get<dropline::WallSensor>() : nullptr;
    if (!sensor) break;
    if (climber->IsDead()) {
      haveLast = false;
      continue;
    }
    if (sensor->onWall && !wasOnWall) {
      const float y = player->transform().Position().y;
      if (haveLast) out.push_back(last - y);
      last = y;
      haveLast = true;
    }
    wasOnWall = sensor->onWall;
  }
  return out;
}

TEST(JumpModel, MatchesTheHopsOfTheRealClimber) {
  const struct {
    dropline::BotKind kind;
    float drop;
  } cases[] = {{dropline::BotKind::Idle, content::IdleHop().drop}, {dropline::BotKind::Hold, content::HeldHop().drop}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind == dropline::BotKind::Idle ? "idle" : "held");
    const std::vector<float> drops = HopDrops(c.kind, 8);
    ASSERT_EQ(drops.size(), 8u);
    // Ledges on the course cut a few hops short or let one pass; the free hops match the model.
    std::vector<float> sorted = drops;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[sorted.size() / 2], c.drop, 0.2f) << "median hop";
    const auto close =
        std::count_if(drops.begin(), drops.end(), [&](float d) { return std::fabs(d - c.drop) < 0.35f; });
    EXPECT_GE(close, 6) << "of 8 hops";
  }
}

TEST(JumpModel, EchoedRowsStandOneIdleHopApartInEveryLane) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  const content::Library& lib = content::Build(game);
  const float hop = content::IdleHop().drop;
  int echoed = 0;
  for (const eng::Object* seg : lib.segments) {
    for (const auto& design : tuning::kSegments) {
      if (seg->Name().rfind(std::string(design.name) + "_s", 0) != 0) continue;
      if (design.rowCount != 1 || design.rows[0].echoes == 0) continue;
      SCOPED_TRACE(seg->Name());
      std::map<int, std::vector<float>> byLane;
      for (const eng::Object* o : seg->Children())
        if (o->tag == "Obs")
          byLane[static_cast<int>(std::lround(o->transform().LocalPosition().x * 10))].push_back(
              o->transform().LocalPosition().y);
      EXPECT_EQ(byLane.size(), static_cast<size_t>(tuning::kLaneCount));
      for (auto& [lane, ys] : byLane) {
        ASSERT_EQ(ys.size(), static_cast<size_t>(design.rows[0].echoes + 1)) << lane;
        std::sort(ys.begin(), ys.end());
        for (size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], hop, 1e-4f) << lane;
      }
      ++echoed;
    }
  }
  EXPECT_GT(echoed, 0) << "no echoed segment built";
}

}  // namespace
