// The renderer draws jointed climber figures for runners and for nothing else; every other
// solid is drawn as its mesh, whatever other components (a marker's animation) it carries.
#include "app/render/draw_kind.h"

#include <gtest/gtest.h>

#include "content/content_test_util.h"
#include "engine/anim/animation.h"
#include "game/race_state.h"
#include "game/runners/climber.h"

namespace {

using dropline::DrawKind;
using dropline::DrawKindOf;

const eng::MeshRenderer* EnabledMesh(const eng::Object& o) {
  for (const auto& c : o.Components())
    if (auto* m = dynamic_cast<const eng::MeshRenderer*>(c.get()); m && m->Enabled()) return m;
  return nullptr;
}

TEST(DrawKind, FiguresAreTheRunnersAndNothingElse) {
  content_test::RaceHost race;
  race.RunFor(1);  // the runners are spawned
  int figures = 0, animatedSolids = 0;
  for (const auto& up : race.scene().Objects()) {
    const eng::Object& o = *up;
    const DrawKind kind = DrawKindOf(EnabledMesh(o));
    const bool runner = o.Get<dropline::Climber>() != nullptr;
    EXPECT_EQ(kind == DrawKind::Figure, runner) << o.Name();
    figures += kind == DrawKind::Figure;
    animatedSolids += kind == DrawKind::Solid && o.Get<eng::AnimationController>() != nullptr;
  }
  EXPECT_EQ(figures, 4);
  EXPECT_GE(animatedSolids, 1) << "the arrow over the player has an animation but is no figure";
}

TEST(DrawKind, FollowsTheRenderersFlagAndEnabledState) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Object& o = game.scene().Create("thing");
  EXPECT_EQ(DrawKindOf(nullptr), DrawKind::None);
  auto& mesh = o.Add<eng::MeshRenderer>();
  o.Add<eng::AnimationController>();
  EXPECT_EQ(DrawKindOf(&mesh), DrawKind::Solid);
  mesh.figure = true;
  EXPECT_EQ(DrawKindOf(&mesh), DrawKind::Figure);
  mesh.SetEnabled(false);
  EXPECT_EQ(DrawKindOf(&mesh), DrawKind::None);
}

TEST(DrawKind, SmallThingsAtTheCameraAreNotDrawnLargeOnesAre) {
  struct Case {
    float depth, radius;
    bool skipped;
  };
  const Case cases[] = {
      {22, 0.9f, false},                                        // a climber on the wall
      {6.5f, 0.9f, false}, {5.5f, 0.9f, true},                  // flying at the camera after a knock-out
      {0.5f, 0.3f, true},  {-1, 0.3f, true},   {3, 30, false},  // the terrain reaching under the camera
      {1, 150, false},                                          // the wall
  };
  for (const Case& c : cases)
    EXPECT_EQ(dropline::TooNearToDraw(c.depth, c.radius), c.skipped) << c.depth << " " << c.radius;
}

}  // namespace
