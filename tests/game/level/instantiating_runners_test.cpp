// Spawning the four runners, trimming the field by stage, and respawns after obstacle hits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "game/level/Instantiating.h"
#include "game/level/level_scene.h"
#include "game/prefs_keys.h"
#include "game/runners/Test.h"
#include "game/runners/TestNPC.h"

namespace dropline::level_test {
namespace {

// Compares by component, so a failure names the axis.
void ExpectNear(eng::Vec3 a, eng::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// What one stage should leave of the field. Stage n keeps 4 - n rivals and lets the same number
// qualify: 3, 2, then 1.
struct TrimCase {
  int stage;
  std::vector<std::string> names;  // rivals 1..3 that race, in order
  bool thirdRowShown, fourthRowShown;
  const char* markerRow;  // nullptr: where the scene has it
  eng::Vec3 markerLocal;
  int qualifying;
};

// Checks one load per stage. Stage 2 keeps the first two stored names, Fay and Sam, hides the
// third rival and the fourth row, and moves the marker under the third row. Stage 3 keeps Fay
// alone and moves the marker up to the second row. Stage 1 ignores the stored names.
TEST(InstantiatingRunners, StageTrimsTheFieldRowsAndMarker) {
  const TrimCase cases[] = {
      {1, {"Bill", "Rafael", "Cameron"}, true, true, nullptr, LevelScene::kMarkerStart, 3},
      {2, {"Fay", "Sam"}, true, false, "ThirdPlaceObj", {105, 104, 0}, 2},
      {3, {"Fay"}, false, false, "SecondPlaceObj", {105, 47, 0}, 1},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.stage);
    LevelScene level;
    level.game.random().Seed(SeedWithFirstDraw(20, 0));  // stage 1 starts the pool at "Bill"
    // The prefs and the seed are set before Load, so the spawn in the first frame already finds
    // them.
    level.prefs.SetInt(keys::CountLvlsPast, c.stage);
    level.prefs.SetString(keys::FirstPlace, "Fay");
    level.prefs.SetString(keys::SecondPlace, "Sam");
    level.prefs.SetString(keys::ThirdPlace, "Tia");
    level.Load();
    level.Frames(1);
    RaceState& race = level.race();
    Instantiating& d = *level.director;
    // Pointers to the slots, so that rival k of the race can be matched with entry k of the names
    // and points.
    const eng::Ref<eng::Object>* rivals[] = {&race.ObjNpc1, &race.ObjNpc2, &race.ObjNpc3};
    for (size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k + 1);
      eng::Object* rival = rivals[k]->Get();
      ASSERT_NE(rival, nullptr);
      const eng::Vec3 point = LevelScene::kRespNpc[k];
      // Rivals are removed from the end: with two names, k = 0 and 1 race and k = 2 is out.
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
    EXPECT_TRUE(d.SecondPlaceObj->ActiveSelf());
    EXPECT_EQ(d.ThirdPlaceObj->ActiveSelf(), c.thirdRowShown);
    EXPECT_EQ(d.FourhtPlaceObj->ActiveSelf(), c.fourthRowShown);
    const std::string parent = c.markerRow ? c.markerRow : "LeaderBoard";
    EXPECT_EQ(d.DeathSc->Parent()->Name(), parent);
    ExpectNear(d.DeathSc->transform().LocalPosition(), c.markerLocal);
    EXPECT_EQ(race.CountPlayersInStage, c.qualifying);
    EXPECT_TRUE(d.IsPlayersPush);
  }
}

TEST(InstantiatingRunners, RunnersSpawnAtTheirPointsWithTheirWalls) {
  // Stage 1 keeps every rival and stage 3 removes two, so both racing and removed rivals are
  // checked for rotation and wall.
  for (int stage : {1, 3}) {
    SCOPED_TRACE(stage);
    LevelScene level;
    level.prefs.SetInt(keys::CountLvlsPast, stage);
    level.prefs.SetString(keys::FirstPlace, "Fay");
    level.Load();
    level.Frames(1);
    RaceState& race = level.race();
    ASSERT_TRUE(race.Player1);
    EXPECT_EQ(race.Player1->Name(), "Player");  // the HUD names it later
    ExpectNear(race.Player1->transform().Position(), LevelScene::kRespPlayer);
    EXPECT_TRUE(SameRotation(race.Player1->transform().Rotation(), eng::Quat::Euler(0, 90, 0)));
    EXPECT_EQ(race.Player1->Get<dropline::Test>()->LeftWallSlot1.Get(), level.scene().Find("PlayerLeft"));
    const eng::Ref<eng::Object>* rivals[] = {&race.ObjNpc1, &race.ObjNpc2, &race.ObjNpc3};
    for (int k = 0; k < 3; ++k) {
      eng::Object* rival = rivals[k]->Get();
      ASSERT_NE(rival, nullptr);
      EXPECT_TRUE(SameRotation(rival->transform().Rotation(), eng::Quat::Euler(0, 90, 0)));
      // Removed rivals get their wall too.
      eng::Object* wall = level.scene().Find("Npc" + std::to_string(k + 1) + "Left");
      ASSERT_NE(wall, nullptr);
      EXPECT_EQ(rival->Get<TestNPC>()->LeftWallSlot1.Get(), wall);
    }
  }
}

// Calls PushPlayers once right after the spawn and once two frames later. The object count, the
// number of objects named Player and the player's identity must all stay as the first spawn left
// them.
TEST(InstantiatingRunners, PushPlayersASecondTimeSpawnsNothing) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object* player = level.race().Player1.Get();
  const size_t objects = level.scene().Objects().size();
  level.director->PushPlayers();
  level.Frames(2);
  level.director->PushPlayers();
  EXPECT_EQ(level.scene().Objects().size(), objects);
  EXPECT_EQ(level.CountNamed("Player"), 1);
  EXPECT_EQ(level.race().Player1.Get(), player);
}

TEST(InstantiatingRunners, SlotsOfThePreviousRaceReadEmptyAfterAReload) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  // A second reference to the first race's player. It must read empty by itself, without anyone
  // resetting it.
  eng::Ref<eng::Object> old = level.race().Player1;
  level.Load();
  EXPECT_FALSE(old);
  // Checked before any frame has run: the slot is empty between the load and the spawn in the
  // first frame.
  EXPECT_FALSE(level.race().Player1);
  level.Frames(1);
  EXPECT_TRUE(level.race().Player1);
}

// The slot is a pointer to member because every case loads its own level, so no race exists yet
// when the table is written.
struct RespawnCase {
  const char* who;
  eng::Ref<eng::Object> RaceState::*slot;
  eng::Vec3 point;
  // Added to the point at the reset. The player goes 4 back along x, the rivals 3.
  eng::Vec3 offset;
};

// Gives the hit flag of either kind of runner. The runner must carry one of the two scripts.
bool* ObsFlag(eng::Object& runner) {
  if (auto* t = runner.Get<dropline::Test>()) return &t->OnObs;
  return &runner.Get<TestNPC>()->OnObs;
}
bool* RespawnFlag(eng::Object& runner) {
  if (auto* t = runner.Get<dropline::Test>()) return &t->IsOnRespawn;
  return &runner.Get<TestNPC>()->IsOnRespawn;
}

// Steps to the exact frame of the reset. At 60 frames a second 1.5 s is 90 frames: one frame sees
// the hit, 89 more must change nothing, and the next one resets the runner.
TEST(InstantiatingRunners, HitRunnerIsPutBackAtItsPointOneAndAHalfSecondsLater) {
  const RespawnCase cases[] = {
      {"player", &RaceState::Player1, LevelScene::kRespPlayer, {-4, 0, 0}},
      {"rival 1", &RaceState::ObjNpc1, LevelScene::kRespNpc[0], {-3, 0, 0}},
      {"rival 2", &RaceState::ObjNpc2, LevelScene::kRespNpc[1], {-3, 0, 0}},
      {"rival 3", &RaceState::ObjNpc3, LevelScene::kRespNpc[2], {-3, 0, 0}},
  };
  for (const RespawnCase& c : cases) {
    SCOPED_TRACE(c.who);
    LevelScene level;
    level.Load();
    level.Frames(1);
    // The reference stays good for the whole case because the respawn moves the same object and
    // does not spawn a new one.
    eng::Object& runner = *(level.race().*c.slot).Get();
    auto* body = runner.Get<eng::Rigidbody>();
    // Dead and drifting, turned away, gravity off.
    body->SetVelocity({0, -2, 1});
    runner.transform().SetRotation(eng::Quat::Euler(0, 45, 0));
    *RespawnFlag(runner) = true;
    *ObsFlag(runner) = true;
    level.Frames(1);
    EXPECT_FALSE(*ObsFlag(runner)) << "the request is taken at once";
    level.Frames(89);  // 1.5 s minus one frame after the hit was seen
    EXPECT_TRUE(*RespawnFlag(runner));
    // The 45 degree turn must still be there, which shows that the reset has not come early.
    EXPECT_NE(runner.transform().Rotation(), eng::Quat::Identity());
    level.Frames(1);
    EXPECT_FALSE(*RespawnFlag(runner));
    ExpectNear(runner.transform().Position(), c.point + c.offset);
    // A respawn leaves the runner unrotated, unlike the spawn, which turns it by 90 degrees.
    EXPECT_EQ(runner.transform().Rotation(), eng::Quat::Identity());
    ExpectNear(body->Velocity(), {0, 0, 0});
    EXPECT_TRUE(body->UseGravity());
  }
}

// The point moves after the hit and before the reset. 30 + 61 frames make the same 91 as above,
// and the rival must land at (37, -120, 3), so the position is read at the reset and not stored
// with the hit.
TEST(InstantiatingRunners, RespawnUsesThePointWhereItIsAtTheReset) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object& rival = *level.race().ObjNpc2.Get();
  rival.Get<TestNPC>()->OnObs = true;
  level.Frames(30);
  const eng::Vec3 moved{40, -120, 3};
  level.director->RespNpc2->transform().SetPosition(moved);
  level.Frames(61);
  ExpectNear(rival.transform().Position(), moved - eng::Vec3{3, 0, 0});
}

// The player's reset comes at 1.5 s and the flag drops at 2 s, which is 120 frames after the one
// that saw the hit.
TEST(InstantiatingRunners, CameraFollowsAgainHalfASecondAfterThePlayersReset) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  RaceState& race = level.race();
  race.CameraToLosser = true;  // raised by the player's controller with the hit
  race.Player1->Get<dropline::Test>()->OnObs = true;
  level.Frames(1);
  level.Frames(119);  // two seconds minus one frame after the hit was seen
  EXPECT_TRUE(race.CameraToLosser);
  level.Frames(1);
  EXPECT_FALSE(race.CameraToLosser);
}

TEST(InstantiatingRunners, RivalRespawnLeavesTheCameraFlagAlone) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  RaceState& race = level.race();
  race.CameraToLosser = true;
  for (auto slot : {&RaceState::ObjNpc1, &RaceState::ObjNpc2, &RaceState::ObjNpc3})
    (race.*slot)->Get<TestNPC>()->OnObs = true;
  // Three seconds, well past both the reset at 1.5 s and the moment at 2 s when a player's hit
  // would clear the flag.
  level.Frames(180);
  EXPECT_TRUE(race.CameraToLosser);
  EXPECT_FALSE(race.ObjNpc1->Get<TestNPC>()->IsOnRespawn);
}

// Two overlapping respawns of one rival. The first hit is seen in frame 1 and fires in frame 91,
// the second is seen in frame 61 and fires in frame 151, so the later hit neither cancels nor
// restarts the earlier wait.
TEST(InstantiatingRunners, EachHitGetsItsOwnRespawn) {
  LevelScene level;
  level.Load();
  level.Frames(1);
  eng::Object& rival = *level.race().ObjNpc1.Get();
  auto* script = rival.Get<TestNPC>();
  script->OnObs = true;
  level.Frames(60);  // the first routine is half-way
  script->OnObs = true;
  level.Frames(31);  // the first one fires
  ExpectNear(rival.transform().Position(), LevelScene::kRespNpc[0] - eng::Vec3{3, 0, 0});
  // Moves the rival away and raises its flag again, so that the second reset has something to undo
  // and can be told from the first.
  rival.transform().SetPosition({0, -50, 0});
  script->IsOnRespawn = true;
  level.Frames(60);  // and the second
  EXPECT_FALSE(script->IsOnRespawn);
  ExpectNear(rival.transform().Position(), LevelScene::kRespNpc[0] - eng::Vec3{3, 0, 0});
}

}  // namespace
}  // namespace dropline::level_test
