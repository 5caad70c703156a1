// The renderer draws jointed figures for the runners and for nothing else; every other solid is
// drawn as its mesh, whatever other components (a marker's animation) it carries.
#include "app/render/draw_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/content_test_util.h"
#include "engine/anim/animation.h"
#include "engine/render/figure.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/hold_feedback.h"
#include "game/race_state.h"
#include "game/runners/climber.h"

namespace {

using dropline::DrawKind;
using dropline::DrawKindOf;

// The enabled renderers of an object, as the renderer finds them.
template <class T>
const T* Enabled(const eng::Object& o) {
  for (const auto& c : o.Components())
    if (auto* t = dynamic_cast<const T*>(c.get()); t && t->Enabled()) return t;
  return nullptr;
}

DrawKind KindOf(const eng::Object& o) { return DrawKindOf(Enabled<eng::MeshRenderer>(o), Enabled<eng::FigureLook>(o)); }

TEST(DrawKind, FiguresAreTheRunnersAndNothingElse) {
  content_test::RaceHost race;
  race.RunFor(1);  // the runners are spawned
  int figures = 0, animatedSolids = 0;
  for (const auto& up : race.scene().Objects()) {
    const eng::Object& o = *up;
    const DrawKind kind = KindOf(o);
    const bool runner = o.Get<dropline::Climber>() != nullptr;
    EXPECT_EQ(kind == DrawKind::Figure, runner) << o.Name();
    figures += kind == DrawKind::Figure;
    animatedSolids += kind == DrawKind::Solid && o.Get<eng::AnimationController>() != nullptr;
  }
  EXPECT_EQ(figures, 4);
  EXPECT_GE(animatedSolids, 1) << "the arrow over the player has an animation but is no figure";
}

// Each runner's figure is posed by its own animation, with the flags the game sets on it.
TEST(DrawKind, EachRunnersFigureIsPosedByItsOwnAnimation) {
  content_test::RaceHost race;
  race.RunFor(1);
  int posed = 0;
  for (const auto& up : race.scene().Objects()) {
    const auto* look = up->Get<eng::FigureLook>();
    if (!look) continue;
    EXPECT_EQ(look->pose.Get(), up->Get<eng::AnimationController>()) << up->Name();
    EXPECT_EQ(look->slideFlag, dropline::HoldFeedback::kSlideFlag) << up->Name();
    EXPECT_EQ(look->flashFlag, dropline::HitFeedback::kFlashFlag) << up->Name();
    // Every movement is one of the states its animation plays, each a different one.
    const std::vector<std::string>& states = up->Get<eng::AnimationController>()->states;
    std::set<std::string> named;
    for (const std::string& move : {look->moves.kick, look->moves.leap, look->moves.tumble, look->moves.cheer}) {
      EXPECT_NE(std::find(states.begin(), states.end(), move), states.end()) << up->Name() << " " << move;
      named.insert(move);
    }
    EXPECT_EQ(named.size(), 4u) << up->Name();
    ASSERT_NE(look->material, nullptr) << up->Name();
    posed += look->pose.Get() != nullptr;
  }
  EXPECT_EQ(posed, 4);
}

TEST(DrawKind, FollowsTheFigureLookAndEnabledState) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Object& o = game.scene().Create("thing");
  EXPECT_EQ(KindOf(o), DrawKind::None);
  o.Add<eng::MeshRenderer>();
  o.Add<eng::AnimationController>();
  EXPECT_EQ(KindOf(o), DrawKind::Solid);
  eng::Object& f = game.scene().Create("figure");
  auto& look = f.Add<eng::FigureLook>();
  EXPECT_EQ(KindOf(f), DrawKind::Figure);
  look.SetEnabled(false);
  EXPECT_EQ(KindOf(f), DrawKind::None);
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
