/*
 * Checks how far a runner's fall moves its respawn point down the list of checkpoints, and how a
 * death shifts that point within an optional span. Each test builds a fresh scene that fills the
 * race slots and the spawn points by the same index, then runs frames. The helpers change one
 * runner and advance one frame, so a test spells out what is seen frame by frame, and the result
 * is read back from the point's y.
 */
#include "game/level/checkpoints.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/game.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_controller.h"

namespace dropline {
namespace {

constexpr float kDt = 1.0f / 32;
const std::vector<float> kHeights{-25, -50, -75};

// Four runners with their controllers switched off (nothing moves them but the test), their
// respawn points at height 0 and the checkpoints between them.
struct CheckpointScene {
  static eng::GameConfig Config(uint64_t seed) {
    eng::GameConfig c;
    c.seed = seed;
    return c;
  }
  // The scene builder captures this object's address and fills the pointers below during the load
  // in the constructor body, after their initialisers have run. They point at objects the scene
  // owns, so the fixture must not be copied or moved.
  eng::Game game;
  std::array<eng::Object*, 4> runners{};
  std::array<eng::Object*, 4> points{};
  Checkpoints* checkpoints = nullptr;

  explicit CheckpointScene(float retrySpan = 0, uint64_t seed = 1) : game(Config(seed), eng::Services{}) {
    game.SetSceneBuilder(1, [this, retrySpan](eng::Scene& s) {
      Checkpoints& c = s.Create("Checkpoints").Add<Checkpoints>();
      for (int i = 0; i < 4; ++i) {
        eng::Object& r = s.Create(i == 0 ? "Player" : "Rival");
        if (i == 0) r.Add<PlayerController>().SetEnabled(false);
        else r.Add<RivalController>().SetEnabled(false);
        eng::Object& p = s.Create("Resp");
        // Each point gets its own x and z, slot 2 for instance (-5, 0, 20), so a change to either
        // coordinate would show.
        p.transform().SetPosition({-3.0f - static_cast<float>(i), 0, 10.0f * static_cast<float>(i)});
        runners[static_cast<size_t>(i)] = &r;
        points[static_cast<size_t>(i)] = &p;
      }
      for (size_t i = 0; i < c.spawnPoints.size(); ++i) c.spawnPoints[i] = points[i];
      c.heights = kHeights;
      c.retrySpan = retrySpan;
      checkpoints = &c;
      RaceState& race = Race(game);
      Seam(race).runners[0].Reset(runners[0]);
      Seam(race).runners[1].Reset(runners[1]);
      Seam(race).runners[2].Reset(runners[2]);
      Seam(race).runners[3].Reset(runners[3]);
    });
    game.LoadSceneNow(1);
    game.Frame(kDt);
  }

  void Place(int slot, float y) {
    // The move is a jump, with nothing seen in between: going straight to -60 passes -25 and -50
    // in a single frame.
    runners[static_cast<size_t>(slot)]->transform().SetPosition({0, y, 0});
    game.Frame(kDt);
  }
  void SetDead(int slot, bool dead) {
    eng::Object* r = runners[static_cast<size_t>(slot)];
    // Slot 0 carries the player's controller and the other slots a rival's, so just one of these
    // two lookups finds something.
    if (auto* t = r->Get<PlayerController>()) t->SetDead(dead);
    if (auto* n = r->Get<RivalController>()) n->SetDead(dead);
    game.Frame(kDt);
  }
  float PointY(int slot) const { return points[static_cast<size_t>(slot)]->transform().Position().y; }
};

struct PathCase {
  const char* what;
  std::vector<float> path;  // heights the runner is seen at, one frame each
  float expected;           // its point's height afterwards
};

TEST(Checkpoints, PointFollowsTheLastCheckpointPassed) {
  const PathCase cases[] = {
      {"above every checkpoint", {-5, -24.9f}, 0},
      {"exactly at a checkpoint is not past it", {-25}, 0},
      {"just past the first", {-25.1f}, -25},
      {"down through two, one frame each", {-30, -60}, -50},
      {"a jump past two in one frame takes the lower", {-60}, -50},
      {"past the lowest", {-80, -120}, -75},
      {"climbing back up never raises the point", {-55, -20}, -50},
  };
  for (const PathCase& c : cases)
    for (int slot = 0; slot < 4; ++slot) {
      // A new scene for each path and slot, because a point keeps its lowered height and would
      // carry it into the next case.
      CheckpointScene scene;
      for (float y : c.path) scene.Place(slot, y);
      EXPECT_FLOAT_EQ(scene.PointY(slot), c.expected) << c.what << ", slot " << slot;
      for (int other = 0; other < 4; ++other) {
        if (other != slot) {
          EXPECT_FLOAT_EQ(scene.PointY(other), 0) << c.what << ": slot " << other << " moved";
        }
      }
    }
}

TEST(Checkpoints, OnlyTheHeightOfThePointChanges) {
  CheckpointScene scene;
  const eng::Vec3 before = scene.points[2]->transform().Position();
  scene.Place(2, -51);
  const eng::Vec3 after = scene.points[2]->transform().Position();
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.z, before.z);
  EXPECT_FLOAT_EQ(after.y, -50);
}

TEST(Checkpoints, ADeadRunnersFallPassesNothing) {
  // Slot 0 is the player and slot 2 a rival, so a death is tried through both kinds of controller.
  for (int slot : {0, 2}) {
    CheckpointScene scene;
    scene.Place(slot, -30);
    scene.SetDead(slot, true);
    scene.Place(slot, -90);  // the death fall
    EXPECT_FLOAT_EQ(scene.PointY(slot), -25) << "slot " << slot;
    // Put back at its point and alive again, it counts from there.
    scene.Place(slot, scene.PointY(slot));
    // Revived only after the move back: alive at -90, the runner would be below all three
    // checkpoints and its point would drop to -75.
    scene.SetDead(slot, false);
    EXPECT_FLOAT_EQ(scene.PointY(slot), -25) << "slot " << slot;
    scene.Place(slot, -51);
    EXPECT_FLOAT_EQ(scene.PointY(slot), -50) << "slot " << slot;
  }
}

TEST(Checkpoints, HiddenRunnersAndMissingSlotsAreSkipped) {
  CheckpointScene scene;
  scene.runners[3]->SetActive(false);
  scene.Place(3, -60);
  EXPECT_FLOAT_EQ(scene.PointY(3), 0);
  // A slot whose runner is gone (the previous race's, say) leaves its point alone.
  Seam(Race(scene.game)).runners[1].Reset();
  // The runner object still exists and still moves; only the race slot is empty. A filled slot
  // would take the point to -50 here.
  scene.Place(1, -60);
  EXPECT_FLOAT_EQ(scene.PointY(1), 0);
}

// The heights the player's point takes on six deaths just past the first checkpoint, then on
// one death past the second.
std::vector<float> RetryHeights(uint64_t seed, float span) {
  CheckpointScene scene(span, seed);
  std::vector<float> out;
  scene.Place(0, -26);
  for (int death = 0; death < 6; ++death) {
    scene.SetDead(0, true);
    scene.SetDead(0, true);  // staying dead is still one death
    out.push_back(scene.PointY(0));
    scene.Place(0, scene.PointY(0));
    scene.SetDead(0, false);
    scene.Place(0, -26);
  }
  // The runner passes -50 alive before its last death, so entry 6 holds the checkpoint's own
  // height and entry 7 the height after a death there.
  scene.Place(0, -51);
  out.push_back(scene.PointY(0));
  scene.SetDead(0, true);
  out.push_back(scene.PointY(0));
  return out;
}

TEST(Checkpoints, EachRetryStartsSomewhereWithinTheSpanBelowItsCheckpoint) {
  // Smaller than the gap of 25 between checkpoints: the ranges -28 to -25 and -53 to -50 cannot
  // overlap, so a height shows which checkpoint it belongs to.
  constexpr float kSpan = 3;
  const std::vector<float> h = RetryHeights(7, kSpan);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_LE(h[i], -25) << "retry " << i + 1;
    EXPECT_GE(h[i], -25 - kSpan) << "retry " << i + 1;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(h[i], h[j]) << "retries " << j + 1 << " and " << i + 1;
  }
  EXPECT_FLOAT_EQ(h[6], -50) << "the next checkpoint starts at its own height";
  EXPECT_LE(h[7], -50);
  EXPECT_GE(h[7], -50 - kSpan);
}

TEST(Checkpoints, RetriesFollowTheGamesSeed) {
  EXPECT_EQ(RetryHeights(11, 3), RetryHeights(11, 3));
  EXPECT_NE(RetryHeights(11, 3), RetryHeights(12, 3));
}

TEST(Checkpoints, WithoutASpanRetriesStartAtTheCheckpointAndDrawNothing) {
  CheckpointScene scene;
  // A copy of the generator, not a reference. Had a retry drawn a number, the game's generator
  // would be ahead of this copy and the two next values at the end would differ.
  eng::Random untouched = scene.game.random();
  scene.Place(1, -26);
  for (int death = 0; death < 3; ++death) {
    scene.SetDead(1, true);
    EXPECT_FLOAT_EQ(scene.PointY(1), -25);
    scene.SetDead(1, false);
  }
  EXPECT_EQ(scene.game.random().NextU64(), untouched.NextU64());
}

}  // namespace
}  // namespace dropline
