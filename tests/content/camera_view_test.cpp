// What the race camera shows once it follows the player: all four lanes, in portrait and in
// landscape, and eleven units of wall below the player (more at the wall itself), where the
// next obstacles come from.
#include <gtest/gtest.h>

#include <cmath>

#include "content/content_test_util.h"
#include "content/course.h"
#include "content/tuning.h"

namespace {

namespace content = dropline::content;
namespace tuning = dropline::tuning;
using eng::Vec3;

struct View {
  Vec3 position;
  eng::Quat rotation;
  float fov, aspect;
  // Normalised device coordinates: -1 to 1 across and up the window.
  bool Project(Vec3 p, float& x, float& y) const {
    const Vec3 d = p - position;
    const float z = eng::Dot(d, rotation.Forward());
    if (z <= 0) return false;
    const float t = std::tan(0.5f * fov * eng::kDegToRad);
    x = eng::Dot(d, rotation.Right()) / (z * t * aspect);
    y = eng::Dot(d, rotation.Up()) / (z * t);
    return true;
  }
};

TEST(CameraView, ShowsEveryLaneAndTheWallBelowThePlayerInBothWindowShapes) {
  content_test::RaceHost race;
  const eng::Object* cam = race.scene().mainCamera.Get();
  ASSERT_NE(cam, nullptr);
  const auto* camera = cam->Get<eng::Camera>();
  ASSERT_NE(camera, nullptr);
  const Vec3 player = content::SpawnPoint(0);
  for (float aspect : {540.0f / 960, 960.0f / 540}) {
    SCOPED_TRACE(aspect);
    // Where the follow rule puts the camera: its own x and z, 3 below the player.
    const View v{{cam->transform().Position().x, player.y - 3, cam->transform().Position().z},
                 cam->transform().Rotation(),
                 camera->fieldOfView,
                 aspect};
    float x, y;
    ASSERT_TRUE(v.Project(player, x, y));
    EXPECT_GT(y, 0.15f) << "the player sits above the middle, clear of the wall ahead";
    EXPECT_LT(y, 0.55f) << "the player sits below the panel at the top";
    for (int lane = 0; lane < tuning::kLaneCount; ++lane)
      for (float below : {0.0f, 6.0f, 11.0f})
        for (float out : {0.0f, 2.0f}) {  // on the wall and swinging out from it
          const Vec3 climber{content::RestX() - out, player.y - below, content::LaneWorldZ(lane)};
          const float half = tuning::kRunnerRadius + 0.3f;  // a climber's half width with its limbs
          for (float side : {-half, half}) {
            ASSERT_TRUE(v.Project(climber + Vec3{0, 0, side}, x, y));
            EXPECT_LT(std::fabs(x), 0.95f) << "lane " << lane << ", " << below << " below the player";
            EXPECT_GT(y, -1.0f) << "lane " << lane << ", " << below << " below the player";
          }
        }
  }
}

}  // namespace
