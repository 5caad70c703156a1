// What the course looks like, as far as the rules of its look go: danger has one shape that
// nothing safe shares, and the ground stays the same whatever the season recolours.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/content.h"
#include "content/content_test_util.h"
#include "game/level/level_director.h"
#include "game/prefs_keys.h"

namespace {

using content_test::FindBehaviour;
using content_test::RaceHost;

// Every solid drawn in the race, over each season's spawned map.
class CourseLook : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const int season = GetParam();
    race = std::make_unique<RaceHost>(
        [season](eng::PrefsStore& p) { p.SetInt(dropline::keys::kSeason, season * 10000 + 1); });
    race->Frames(1);
    lib = &dropline::content::Build(race->game());
  }
  std::unique_ptr<RaceHost> race;
  const dropline::content::Library* lib = nullptr;
};

TEST_P(CourseLook, OnlyObstaclesAreDangerBarsAndEveryObstacleIsOne) {
  int obstacles = 0, safe = 0;
  for (const auto& up : race->scene().Objects()) {
    const eng::Object& o = *up;
    const auto* mesh = o.Get<eng::MeshRenderer>();
    if (!mesh) continue;
    const bool bar = mesh->shape == eng::Shape::Mesh && mesh->mesh == lib->hazardBar.mesh;
    const bool dangerColours = mesh->material == lib->obstacle;
    if (o.tag == "Obs") {
      ++obstacles;
      EXPECT_TRUE(bar) << o.Name() << " is an obstacle without the danger shape";
      EXPECT_TRUE(dangerColours) << o.Name();
    } else {
      safe += o.tag == "Corner" || o.Name() == "StartLedge";
      EXPECT_FALSE(bar) << o.Name() << " (" << o.tag << ") is safe but looks dangerous";
      EXPECT_FALSE(dangerColours) << o.Name() << " (" << o.tag << ") wears the obstacles' striped material";
    }
  }
  EXPECT_GT(obstacles, 20);
  EXPECT_GT(safe, 4);  // the start ledges and some corners were looked at
}

TEST_P(CourseLook, TheGroundKeepsAMaterialNoRaceRecolours) {
  const dropline::LevelDirector& d = *FindBehaviour<dropline::LevelDirector>(race->scene());
  const std::set<const eng::Material*> recoloured = {d.theme.obstacle,   d.theme.corner, d.theme.ledge,
                                                     d.theme.playerRope, d.theme.wall,   d.theme.terrain,
                                                     d.theme.laneLines};
  const auto terrain = race->scene().FindAllWithTag("Terrain");
  ASSERT_FALSE(terrain.empty());
  for (const eng::Object* o : terrain) {
    const auto* mesh = o->Get<eng::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(recoloured.count(mesh->material), 0u) << "the ground would change colour with the race's texture";
  }
}

INSTANTIATE_TEST_SUITE_P(Seasons, CourseLook, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Season" + std::to_string(info.param); });

}  // namespace
