// The runner spawner on its own: the four runners of a stage, the rivals and standings rows a
// stage does without, and the respawn of hit runners with the camera release.
#include "game/level/runner_spawner.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/services/prefs_store.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/runners/climber.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_controller.h"
#include "game/vocabulary.h"

namespace dropline {
namespace {

// 1/32 s is exact in binary, so 1.5 s and 0.5 s end on whole frames.
constexpr float kDt = 1.0f / 32;
constexpr int kRespawnFrames = 48;
constexpr int kCameraFrames = 16;

// Every component of the points differs, so a wrong axis in the respawn offset shows.
constexpr std::array<eng::Vec3, names::kSlotCount> kPoints{{{-6, 10, 1}, {-2, 11, 2}, {2, 12, 3}, {6, 13, 4}}};
constexpr std::array<eng::Vec3, names::kSlotCount> kOffsets{{{4, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}}};
constexpr eng::Vec3 kMarkerStart{-300, -50, 0};

// Lends the spawner its game, scene and routines.
class Host : public eng::Cloneable<Host, eng::Behaviour> {};

eng::GameConfig ExactStep() {
  eng::GameConfig c;
  c.fixedStep = kDt;
  return c;
}

void ExpectNear(eng::Vec3 a, eng::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

bool SameRotation(eng::Quat a, eng::Quat b) {
  return std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z) > 1 - 1e-6f;
}

class RunnerSpawnerTest : public ::testing::Test {
 protected:
  RunnerSpawnerTest() {
    eng::Scene& t = game.templates();
    spawner.templates[0] = &Runner(t, "Player", true);
    for (size_t k = 1; k < names::kSlotCount; ++k) spawner.templates[k] = &Runner(t, "Npc" + std::to_string(k), false);
    game.SetSceneBuilder(scenes::kRace, [this](eng::Scene& s) { Build(s); });
    game.LoadSceneNow(scenes::kRace);
  }

  static eng::Object& Runner(eng::Scene& templates, const std::string& name, bool player) {
    eng::Object& o = templates.Create(name);
    // Controllers stay off: the tests stage the hits by hand.
    if (player) o.Add<PlayerController>().SetEnabled(false);
    else o.Add<RivalController>().SetEnabled(false);
    o.Add<eng::Rigidbody>().SetUseGravity(false);
    return o;
  }

  void Build(eng::Scene& s) {
    host = &s.Create(names::kDirector).Add<Host>();
    for (size_t slot = 0; slot < names::kSlotCount; ++slot) {
      eng::Object& point = s.Create(names::kSpawnPoints[slot]);
      point.transform().SetPosition(kPoints[slot]);
      spawner.spawnPoints[slot] = &point;
      facing[slot] = &s.Create(names::kFacingPoints[slot]);
    }
    board = &s.Create("board");
    for (size_t k = 0; k < rows.size(); ++k) {
      rows[k] = &s.Create("row " + std::to_string(k + 2), board);
      spawner.rows[k] = rows[k];
    }
    marker = &s.Create("marker", board);
    marker->transform().SetLocalPosition(kMarkerStart);
    spawner.eliminationMarker = marker;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) game.Frame(kDt);
  }
  RaceState& race() { return Race(game); }
  eng::Object* Runner(size_t slot) { return race().Runners()[slot].Get(); }
  Climber* ClimberAt(size_t slot) { return Runner(slot)->Get<Climber>(); }

  // A hit runner: dead, drifting, turned, without gravity.
  void Hit(size_t slot) {
    eng::Object& r = *Runner(slot);
    r.transform().SetPosition({0, -50, 0});
    r.transform().SetRotation(eng::Quat::Euler(0, 45, 0));
    r.Get<eng::Rigidbody>()->SetVelocity({0, -2, 1});
    r.Get<eng::Rigidbody>()->SetUseGravity(false);
    ClimberAt(slot)->SetDead(true);
    ClimberAt(slot)->SetHitPending(true);
  }

  eng::MemoryPrefsStore prefs;
  eng::Game game{ExactStep(), eng::Services{&prefs, nullptr, nullptr}};
  RunnerSpawner spawner;
  Host* host = nullptr;
  std::array<eng::Object*, names::kSlotCount> facing{};
  eng::Object* board = nullptr;
  std::array<eng::Object*, 3> rows{};
  eng::Object* marker = nullptr;
};

struct StageCase {
  int stage;
  size_t raced;  // rivals that race
  std::array<bool, 3> rowsShown;
  int markerRow;  // -1: where the scene has it
  eng::Vec3 markerLocal;
  int qualifying;
};

TEST_F(RunnerSpawnerTest, SpawnPublishesTheRunnersAndTrimsTheFieldByStage) {
  const StageCase cases[] = {
      {1, 3, {true, true, true}, -1, kMarkerStart, 3},
      {2, 2, {true, true, false}, 1, {105, 104, 0}, 2},
      {3, 1, {true, false, false}, 0, {105, 47, 0}, 1},
  };
  const std::vector<std::string> names{"Fay", "Sam", "Tia"};
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.stage);
    game.LoadSceneNow(scenes::kRace);
    Seam(race()).qualifyingCount = 0;
    spawner.Spawn(*host, c.stage, names);

    EXPECT_EQ(race().QualifyingCount(), c.qualifying);
    for (size_t slot = 0; slot < names::kSlotCount; ++slot) {
      SCOPED_TRACE(slot);
      eng::Object* r = Runner(slot);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(&r->GetScene(), &game.scene()) << "a copy in the race, not the template";
      EXPECT_NE(r, spawner.templates[slot]);
      EXPECT_TRUE(SameRotation(r->transform().Rotation(), eng::Quat::Euler(0, 90, 0)));
      EXPECT_EQ(ClimberAt(slot)->facingPoint.Get(), facing[slot]) << "every runner faces its own wall";
      const bool racing = slot == names::kPlayerSlot || slot <= c.raced;
      EXPECT_EQ(r->ActiveSelf(), racing);
      if (slot == names::kPlayerSlot) {
        EXPECT_EQ(r->Name(), "Player");
      } else if (racing) {
        EXPECT_EQ(r->Name(), names[slot - 1]);
      } else {
        EXPECT_EQ(r->Name(), "Npc" + std::to_string(slot));
      }
      // A rival out of the race is lifted clear of the course.
      ExpectNear(r->transform().Position(), racing ? kPoints[slot] : kPoints[slot] + eng::Vec3{0, 200, 0});
    }
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k]->ActiveSelf(), c.rowsShown[k]) << "row " << k + 2;
    EXPECT_EQ(marker->Parent(), c.markerRow < 0 ? board : rows[static_cast<size_t>(c.markerRow)]);
    ExpectNear(marker->transform().LocalPosition(), c.markerLocal);
  }
}

TEST_F(RunnerSpawnerTest, ShortNameListLeavesTheOtherRivalsTheirTemplateNames) {
  spawner.Spawn(*host, 1, {"Fay"});
  EXPECT_EQ(Runner(1)->Name(), "Fay");
  EXPECT_EQ(Runner(2)->Name(), "Npc2");
  EXPECT_EQ(Runner(3)->Name(), "Npc3");
  EXPECT_EQ(race().QualifyingCount(), 3);
}

TEST_F(RunnerSpawnerTest, SlotWithoutTemplateOrPointIsPublishedEmpty) {
  // Slots left from an earlier race must not survive a spawn that cannot fill them.
  eng::Object& stale = game.scene().Create("stale");
  Seam(race()).runners[2].Reset(&stale);
  Seam(race()).runners[3].Reset(&stale);
  spawner.templates[2] = nullptr;
  spawner.spawnPoints[3].Reset();
  spawner.Spawn(*host, 1, {"Fay", "Sam", "Tia"});
  EXPECT_NE(Runner(0), nullptr);
  EXPECT_EQ(Runner(1)->Name(), "Fay");
  EXPECT_EQ(Runner(2), nullptr);
  EXPECT_EQ(Runner(3), nullptr);
}

TEST_F(RunnerSpawnerTest, HitRunnerIsPutBackAtItsPointLessTheOffsetAfterTheDelay) {
  for (size_t slot = 0; slot < names::kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    game.LoadSceneNow(scenes::kRace);
    spawner.Spawn(*host, 1, {"Fay", "Sam", "Tia"});
    Frames(1);
    Hit(slot);
    eng::Object& r = *Runner(slot);
    auto* body = r.Get<eng::Rigidbody>();

    spawner.RespawnHitRunners(*host);
    EXPECT_FALSE(ClimberAt(slot)->HitPending()) << "the hit is taken at once";
    Frames(kRespawnFrames - 1);
    EXPECT_TRUE(ClimberAt(slot)->IsDead());
    EXPECT_GT((r.transform().Position() - (kPoints[slot] - kOffsets[slot])).Length(), 1.0f);
    Frames(1);
    EXPECT_FALSE(ClimberAt(slot)->IsDead());
    ExpectNear(r.transform().Position(), kPoints[slot] - kOffsets[slot]);
    EXPECT_EQ(r.transform().Rotation(), eng::Quat::Identity());
    ExpectNear(body->Velocity(), {0, 0, 0});
    EXPECT_TRUE(body->UseGravity());
    // The others were not hit and are left where they are.
    for (size_t other = 0; other < names::kSlotCount; ++other)
      if (other != slot) ExpectNear(Runner(other)->transform().Position(), kPoints[other]);
  }
}

TEST_F(RunnerSpawnerTest, EachHitIsRespawnedOnce) {
  spawner.Spawn(*host, 1, {"Fay", "Sam", "Tia"});
  Frames(1);
  const size_t idle = game.PendingRoutines();
  Hit(2);
  // The director asks every frame; only the first ask after the hit starts a respawn.
  for (int f = 0; f < kRespawnFrames - 1; ++f) {
    spawner.RespawnHitRunners(*host);
    EXPECT_EQ(game.PendingRoutines(), idle + 1) << f;
    Frames(1);
  }
  Frames(1);
  EXPECT_FALSE(ClimberAt(2)->IsDead());
  EXPECT_EQ(game.PendingRoutines(), idle) << "a rival's respawn ends once it is back";
  spawner.RespawnHitRunners(*host);
  EXPECT_EQ(game.PendingRoutines(), idle);

  // A new hit gets a respawn of its own.
  Hit(2);
  spawner.RespawnHitRunners(*host);
  EXPECT_EQ(game.PendingRoutines(), idle + 1);
  Frames(kRespawnFrames);
  EXPECT_FALSE(ClimberAt(2)->IsDead());
  ExpectNear(Runner(2)->transform().Position(), kPoints[2] - kOffsets[2]);
}

TEST_F(RunnerSpawnerTest, CameraIsReleasedHalfASecondAfterThePlayersRespawnOnly) {
  for (size_t slot = 0; slot < names::kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    game.LoadSceneNow(scenes::kRace);
    spawner.Spawn(*host, 1, {"Fay", "Sam", "Tia"});
    Frames(1);
    race().HoldCamera(As<PlayerController>());
    Hit(slot);
    spawner.RespawnHitRunners(*host);
    Frames(kRespawnFrames);
    ASSERT_FALSE(ClimberAt(slot)->IsDead());
    Frames(kCameraFrames - 1);
    EXPECT_TRUE(race().CameraHeld());
    Frames(1);
    EXPECT_EQ(race().CameraHeld(), slot != names::kPlayerSlot);
    Frames(60);
    EXPECT_EQ(race().CameraHeld(), slot != names::kPlayerSlot);
  }
}

// A knock-out is for good: whichever comes first, the player's crash or the knock-out, the
// player's respawn neither brings the runner back nor lets the camera follow again.
TEST_F(RunnerSpawnerTest, KnockOutKeepsThePlayerDownAndTheCameraHeldAgainstAPendingRespawn) {
  struct Case {
    const char* name;
    int hitFrame, knockOutFrame;  // frames after the spawn
    bool putBack;                 // the respawn ran before the knock-out
  };
  const Case cases[] = {
      {"hit, knock-out half a second later", 0, 16, false},
      {"knock-out, then a hit while falling dead", 16, 0, false},
      {"knock-out between the reset and the camera release", 0, kRespawnFrames + 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.LoadSceneNow(scenes::kRace);
    race().ResetOutcome(As<FinishLine>());  // as the new race's finish line does
    spawner.Spawn(*host, 1, {"Fay", "Sam", "Tia"});
    Frames(1);
    eng::Object& player = *Runner(names::kPlayerSlot);
    for (int f = 0; f <= kRespawnFrames + kCameraFrames + 60; ++f) {
      if (f == c.hitFrame) {
        Hit(names::kPlayerSlot);
        race().HoldCamera(As<PlayerController>());
      }
      if (f == c.knockOutFrame) race().KnockOut(As<FinishLine>());
      spawner.RespawnHitRunners(*host);
      Frames(1);
    }
    EXPECT_TRUE(race().CameraHeld());
    EXPECT_EQ(ClimberAt(names::kPlayerSlot)->IsDead(), !c.putBack);
    if (c.putBack) continue;
    // Still drifting as the hit left it, nowhere near the respawn point.
    const eng::Vec3 back = kPoints[names::kPlayerSlot] - kOffsets[names::kPlayerSlot];
    EXPECT_GT((player.transform().Position() - back).Length(), 1.0f);
    ExpectNear(player.Get<eng::Rigidbody>()->Velocity(), {0, -2, 1});
    EXPECT_FALSE(player.Get<eng::Rigidbody>()->UseGravity());
  }
}

}  // namespace
}  // namespace dropline
