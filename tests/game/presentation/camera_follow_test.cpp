/*
 * Checks how CameraFollow moves the camera after the player's runner: when it moves at all, how
 * much of the gap one frame closes, and that only the height changes. Each test builds a
 * CameraWorld, stages race flags and the runner's height through the seams, runs frames and reads
 * the camera back. The camera glides toward a point 3 below the player, so expected heights come
 * from the gap to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/services/haptics.h"
#include "engine/services/local_analytics.h"
#include "engine/services/prefs_store.h"
#include "game/level/level_director.h"
#include "game/level/level_director_seam.h"
#include "game/presentation/camera_follow.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"

namespace {

constexpr float kFinishY = -200;
const eng::Vec3 kCameraStart{4, 50, -12};

// A camera, a player's runner and a director that only says whether the runners are spawned.
class CameraWorld {
 public:
  // The builder is only registered here; it runs during LoadSceneNow, which fills director, player
  // and camera. It captures this, so a CameraWorld must stay where it was constructed.
  CameraWorld() {
    game.SetSceneBuilder(1, [this](eng::Scene& s) {
      eng::Object& d = s.Create("director");
      d.SetActive(false);  // the director itself does not run here
      director = &d.Add<dropline::LevelDirector>();
      Seam(*director).runnersSpawned = true;
      player = &s.Create("runner");
      player->transform().SetPosition({30, 20, 9});
      camera = &s.Create("camera");
      camera->transform().SetPosition(kCameraStart);
      camera->Add<dropline::CameraFollow>().directorObject = &d;
      Seam(dropline::Race(game)).runners[0] = player;
    });
    game.LoadSceneNow(1);
    Seam(race()).finishPosition = {0, kFinishY, 0};
  }
  dropline::RaceState& race() { return dropline::Race(game); }
  float Height() const { return camera->transform().Position().y; }
  void SetPlayerHeight(float y) {
    eng::Vec3 p = player->transform().Position();
    player->transform().SetPosition({p.x, y, p.z});
  }

  // The services stand before game because its initializer takes their addresses. Destruction runs
  // in reverse, so game goes first.
  eng::MemoryPrefsStore prefs;
  eng::RecordingHaptics haptics;
  eng::LocalAnalytics analytics{"", "test"};
  eng::Game game{eng::GameConfig{}, eng::Services{&prefs, &haptics, &analytics}};
  dropline::LevelDirector* director = nullptr;
  eng::Object* player = nullptr;
  eng::Object* camera = nullptr;
};

TEST(CameraFollow, FollowsOnlyWhileSpawnedUncrashedAndAboveTheFinish) {
  struct Case {
    const char* name;
    // Staged as runnersSpawned, cameraOnWinner and cameraHeld, in that order.
    bool pushed, winner, losser;
    float playerY;
    bool moves;
  };
  // This is -193. The limit itself already stops the camera, so nextafter toward 0 gives the
  // lowest float that still moves it.
  const float edge = kFinishY + 7;
  const Case cases[] = {
      {"following", true, false, false, 20, true},
      {"runners not spawned, even with runners[0] set", false, false, false, 20, false},
      {"crashed or knocked out", true, false, true, 20, false},
      {"won and knocked out", true, true, true, 20, false},
      {"won: no effect", true, true, false, 20, true},
      {"exactly 7 above the finish", true, false, false, edge, false},
      {"a hair above", true, false, false, std::nextafter(edge, 0.0f), true},
      {"below the finish", true, false, false, kFinishY - 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraWorld w;
    Seam(*w.director).runnersSpawned = c.pushed;
    Seam(w.race()).cameraOnWinner = c.winner;
    Seam(w.race()).cameraHeld = c.losser;
    w.SetPlayerHeight(c.playerY);
    for (int i = 0; i < 5; ++i) w.game.Frame(1.0f / 60);
    EXPECT_EQ(w.Height() != kCameraStart.y, c.moves);
  }
}

TEST(CameraFollow, ClosesTenTimesTheFrameStepOfTheGapAndSnapsFromATenthOfASecond) {
  struct Case {
    float dt;
    float closedFraction;  // of the gap to player height - 3
  };
  // The fraction is 10 × dt capped at 1. With a gap of -93, 1/60 s takes the camera from 50 to
  // 34.5, while 0.25 s lands on -43 where 2.5 gaps would overshoot.
  const Case cases[] = {{0, 0}, {1.0f / 60, 1.0f / 6}, {0.05f, 0.5f}, {0.1f, 1}, {0.25f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dt " + std::to_string(c.dt));
    CameraWorld w;
    w.SetPlayerHeight(-40);
    const float target = -43;
    const float gap = target - w.Height();
    w.game.Frame(c.dt);
    EXPECT_NEAR(w.Height(), kCameraStart.y + gap * c.closedFraction, 1e-3f);
  }
}

TEST(CameraFollow, NeverMovesSidewaysOrInDepth) {
  CameraWorld w;
  for (int i = 0; i < 120; ++i) {
    // The height runs from 20 down to -99, above the -193 limit, so the camera follows throughout
    // while x and z change too.
    w.player->transform().SetPosition(
        {-50.0f + static_cast<float>(i), 20.0f - static_cast<float>(i), 3.0f * static_cast<float>(i)});
    w.game.Frame(1.0f / 60);
    EXPECT_EQ(w.camera->transform().Position().x, kCameraStart.x);
    EXPECT_EQ(w.camera->transform().Position().z, kCameraStart.z);
  }
  // Without this, a camera that stood still would pass.
  EXPECT_NE(w.Height(), kCameraStart.y);
}

TEST(CameraFollow, HoldsWhileCrashedThenGlidesOnFromWhereItStopped) {
  CameraWorld w;
  w.SetPlayerHeight(-40);
  for (int i = 0; i < 3; ++i) w.game.Frame(1.0f / 60);
  const float held = w.Height();
  Seam(w.race()).cameraHeld = true;
  w.SetPlayerHeight(-100);
  for (int i = 0; i < 30; ++i) w.game.Frame(1.0f / 60);
  EXPECT_EQ(w.Height(), held);

  Seam(w.race()).cameraHeld = false;  // the respawn put the runner back
  w.game.Frame(1.0f / 60);
  // The distance missed during the hold is not made up at once: one frame closes a sixth of the
  // gap to -103, from about 10.8 to about -8.2.
  EXPECT_NEAR(w.Height(), held + (-103 - held) / 6, 1e-3f);
}

}  // namespace
