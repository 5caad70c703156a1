// Spawning the four runners, trimming the field by stage, and respawns after obstacle hits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "game/level/level_director.h"
#include "game/level/level_scene.h"
#include "game/prefs_keys.h"
#include "game/race_state_seam.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_controller.h"

namespace dropline::level_test {
namespace {

// Tests here set up a LevelScene, call Load and then step frames. The order matters: stored keys
// and the random seed have to be in place before Load, and the runner slots stay empty until the
// first frame after it. Slot 0 holds the player and slots 1 to 3 the rivals. Respawns are checked
// by counting frames, 60 to the second, from the frame that picks up a pending hit. This helper
// compares vectors per axis to 1e-4, so float rounding does not fail a test.
void ExpectNear(eng::Vec3 a, eng::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// One stage and the field it leaves. The number of racing rivals is 4 minus the stage and the
// qualifying count equals it, so stage 2 has two rivals and a count of 2.
struct TrimCase {
  int stage;
  std::vector<std::string> names;  // rivals 1..3 that race, in order
  bool thirdRowShown, fourthRowShown;
  const char* markerRow;  // nullptr: where the scene has it
  eng::Vec3 markerLocal;
  int qualifying;
};

TEST(LevelDirectorRunners, StageTrimsTheFieldRowsAndMarker) {
  const TrimCase cases[] = {
      {1, {"Bill", "Rafael", "Cameron"}, true, true, nullptr, LevelScene::kMarkerStart, 3},
      {2, {"Fay", "Sam"}, true, false, "ThirdPlaceObj", {105, 104, 0}, 2},
      {3, {"Fay"}, false, false, "SecondPlaceObj", {105, 47, 0}, 1},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.stage);
    LevelScene level;
    level.game.random().Seed(SeedWithFirstDraw(20, 0));  // stage 1 starts the pool at "Bill"
    level.prefs.SetInt(keys::kStage, c.stage);
    level.prefs.SetString(keys::kFirstPlace, "Fay");
    level.prefs.SetString(keys::kSecondPlace, "Sam");
    level.prefs.SetString(keys::kThirdPlace, "Tia");
    level.Load();
    level.Frames(1);
    RaceState& race = level.race();
    LevelDirector& d = *level.director;
    const eng::Ref<eng::Object>* rivals[] = {&race.Runners()[1], &race.Runners()[2], &race.Runners()[3]};
    for (size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k + 1);
      eng::Object* rival = rivals[k]->Get();
      ASSERT_NE(rival, nullptr);
      const eng::Vec3 point = LevelScene::kRespNpc[k];
      // The length of names is the cut-off: at stage 3 it has one entry, so k = 0 races while k =
      // 1 and 2 take the other branch.
      if (k < c.names.size()) {
        EXPECT_TRUE(rival->ActiveSelf());
        EXPECT_EQ(rival->Name(), c.names[k]);
        ExpectNear(rival->transform().Position(), point);
      } else {
        // Out of the race: lifted 200 above its point and hidden, its template name kept.
        EXPECT_FALSE(rival->ActiveSelf());
        EXPECT_EQ(rival->Name(), "Npc" + std::to_string(k + 1));
        ExpectNear(rival->transform().Position(), point + eng::Vec3{0, 200, 0});
      }
    }
    EXPECT_TRUE(d.spawner.rows[0]->ActiveSelf());
    EXPECT_EQ(d.spawner.rows[1]->ActiveSelf(), c.thirdRowShown);
    EXPECT_EQ(d.spawner.rows[2]->ActiveSelf(), c.fourthRowShown);
    const std::string parent = c.markerRow ? c.markerRow : "LeaderBoard";
    EXPECT_EQ(d.spawner.eliminationMarker->Parent()->Name(), parent);
    ExpectNear(d.spawner.eliminationMarker->transform().LocalPosition(), c.markerLocal);
    EXPECT_EQ(race.QualifyingCount(), c.qualifying);
    EXPECT_TRUE(d.RunnersSpawned());
  }
}

TEST(LevelDirectorRunners, RunnersSpawnAtTheirPointsWithTheirWalls) {
  // The two extremes, a full field and a single rival; the stored first place gives stage 3 its
  // one name.
  for (int stage : {1, 3}) {
    SCOPED_TRACE(stage);
    LevelScene level;
    level.prefs.SetInt(keys::kStage, stage);
    level.prefs.SetString(keys::kFirstPlace, "Fay");
    level.Load();
    level.Frames(1);
    RaceState& race = level.race();
    ASSERT_TRUE(race.Runners()[0]);
    EXPECT_EQ(race.Runners()[0]->Name(), "Player");  // the HUD names it later
    ExpectNear(race.Runners()[0]->transform().Position(), LevelScene::kRespPlayer);
    EXPECT_TRUE(SameRotation(race.Runners()[0]->transform().Rotation(), eng::Quat::Euler(0, 90, 0)));
    EXPECT_EQ(race.Runners()[0]->Get<dropline::PlayerController>()->facingPoint.Get(),
              level.scene().Find("PlayerLeft"));
    const eng::Ref<eng::Object>* rivals[] = {&race.Runners()[1], &race.Runners()[2], &race.Runners()[3]};
    for (int k = 0; k < 3; ++k) {
      eng::Object* rival = rivals[k]->Get();
      ASSERT_NE(rival, nullptr);
      EXPECT_TRUE(SameRotation(rival->transform().Rotation(), eng::Quat::Euler(0, 90, 0)));
      // Removed rivals get their wall too.
      eng::Object* wall = level.scene().Find("Npc" + std::to_string(k + 1) + "Left");
      // Checked first because an unset facingPoint would also equal a wall that was not found.
      ASSERT_NE(wall, nullptr);
      EXPECT_EQ(rival->Get<RivalController>()->facingPoint.Get(), wall);
    }
  }
}

TEST(LevelDirectorRunners, SpawningASecondTimeSpawnsNothing) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object* player = level.race().Runners()[0].Get();
  const size_t objects = level.scene().Objects().size();
  // Called right after the spawn and again two frames later. The total object count catches extras
  // under other names, which counting "Player" alone would miss.
  level.director->SpawnRunners();
  level.Frames(2);
  level.director->SpawnRunners();
  EXPECT_EQ(level.scene().Objects().size(), objects);
  EXPECT_EQ(level.CountNamed("Player"), 1);
  EXPECT_EQ(level.race().Runners()[0].Get(), player);
}

TEST(LevelDirectorRunners, SlotsOfThePreviousRaceReadEmptyAfterAReload) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  // A copy of the reference, kept to show that it turns empty by itself once the reload has
  // replaced the scene's objects.
  eng::Ref<eng::Object> old = level.race().Runners()[0];
  level.Load();
  EXPECT_FALSE(old);
  EXPECT_FALSE(level.race().Runners()[0]);
  level.Frames(1);
  EXPECT_TRUE(level.race().Runners()[0]);
}

// The expected place is point plus offset: runners come back beside their spawn point, shifted on
// x by -4 for the player and -3 for a rival.
struct RespawnCase {
  const char* who;
  size_t slot;
  eng::Vec3 point;
  eng::Vec3 offset;
};

TEST(LevelDirectorRunners, HitRunnerIsPutBackAtItsPointOneAndAHalfSecondsLater) {
  const RespawnCase cases[] = {
      {"player", 0, LevelScene::kRespPlayer, {-4, 0, 0}},
      {"rival 1", 1, LevelScene::kRespNpc[0], {-3, 0, 0}},
      {"rival 2", 2, LevelScene::kRespNpc[1], {-3, 0, 0}},
      {"rival 3", 3, LevelScene::kRespNpc[2], {-3, 0, 0}},
  };
  for (const RespawnCase& c : cases) {
    SCOPED_TRACE(c.who);
    LevelScene level;
    level.Load();
    level.Frames(1);
    eng::Object& runner = *level.race().Runners()[c.slot].Get();
    dropline::Climber& climber = *runner.Get<dropline::Climber>();
    auto* body = runner.Get<eng::Rigidbody>();
    // Dead and drifting, turned away, gravity off.
    body->SetVelocity({0, -2, 1});
    // 45 degrees differs both from the 90 degree spawn yaw and from the identity expected later,
    // so only the reset explains the final rotation.
    runner.transform().SetRotation(eng::Quat::Euler(0, 45, 0));
    climber.SetDead(true);
    climber.SetHitPending(true);
    level.Frames(1);
    EXPECT_FALSE(climber.HitPending()) << "the request is taken at once";
    // The frame above already saw the hit and 90 frames make 1.5 s, so after 89 more the runner is
    // still dead and the next single frame resets it.
    level.Frames(89);  // 1.5 s minus one frame after the hit was seen
    EXPECT_TRUE(climber.IsDead());
    EXPECT_NE(runner.transform().Rotation(), eng::Quat::Identity());
    level.Frames(1);
    EXPECT_FALSE(climber.IsDead());
    ExpectNear(runner.transform().Position(), c.point + c.offset);
    EXPECT_EQ(runner.transform().Rotation(), eng::Quat::Identity());
    ExpectNear(body->Velocity(), {0, 0, 0});
    EXPECT_TRUE(body->UseGravity());
  }
}

TEST(LevelDirectorRunners, RespawnUsesThePointWhereItIsAtTheReset) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object& rival = *level.race().Runners()[2].Get();
  rival.Get<RivalController>()->SetHitPending(true);
  // 30 + 61 = 91 frames: one to see the hit and 90 of delay. The point moves during the delay, so
  // a position remembered from the hit would be wrong; the expected place is {37, -120, 3}.
  level.Frames(30);
  const eng::Vec3 moved{40, -120, 3};
  level.director->spawner.spawnPoints[2]->transform().SetPosition(moved);
  level.Frames(61);
  ExpectNear(rival.transform().Position(), moved - eng::Vec3{3, 0, 0});
}

TEST(LevelDirectorRunners, CameraFollowsAgainHalfASecondAfterThePlayersReset) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  RaceState& race = level.race();
  Seam(race).cameraHeld = true;  // raised by the player's controller with the hit
  race.Runners()[0]->Get<dropline::PlayerController>()->SetHitPending(true);
  level.Frames(1);
  // After 1 + 119 frames the flag is still up; the next frame, 120 after the hit was seen, lowers
  // it. The runner itself was reset at 90.
  level.Frames(119);  // two seconds minus one frame after the hit was seen
  EXPECT_TRUE(race.CameraHeld());
  level.Frames(1);
  EXPECT_FALSE(race.CameraHeld());
}

TEST(LevelDirectorRunners, RivalRespawnLeavesTheCameraFlagAlone) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  RaceState& race = level.race();
  Seam(race).cameraHeld = true;
  for (size_t slot = 1; slot < race.Runners().size(); ++slot)
    race.Runners()[slot]->Get<RivalController>()->SetHitPending(true);
  // Three seconds, longer than the two after which a player's respawn would have lowered the flag.
  level.Frames(180);
  EXPECT_TRUE(race.CameraHeld());
  EXPECT_FALSE(race.Runners()[1]->Get<RivalController>()->IsDead());
}

TEST(LevelDirectorRunners, EachHitGetsItsOwnRespawn) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object& rival = *level.race().Runners()[1].Get();
  auto* script = rival.Get<RivalController>();
  script->SetHitPending(true);
  level.Frames(60);  // the first routine is half-way
  script->SetHitPending(true);
  // 60 + 31 = 91 frames since the first request, when its delay ends. The second was seen on frame
  // 61 and has 60 still to go.
  level.Frames(31);  // the first one fires
  ExpectNear(rival.transform().Position(), LevelScene::kRespNpc[0] - eng::Vec3{3, 0, 0});
  // Displace and kill the rival again, or the first reset alone would satisfy the checks below.
  rival.transform().SetPosition({0, -50, 0});
  script->SetDead(true);
  level.Frames(60);  // and the second
  EXPECT_FALSE(script->IsDead());
  ExpectNear(rival.transform().Position(), LevelScene::kRespNpc[0] - eng::Vec3{3, 0, 0});
}

}  // namespace
}  // namespace dropline::level_test
