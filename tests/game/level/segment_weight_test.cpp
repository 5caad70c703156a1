/*
 * Gives a lone object each name in turn, runs one frame and checks that the flag is set exactly
 * when the name contains "segment" in lower case.
 */
#include "game/level/segment_weight.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"

namespace dropline {
namespace {

struct NameCase {
  const char* name;
  bool segment;
};

TEST(SegmentWeight, MarksObjectsWhoseNameContainsSegment) {
  const NameCase cases[] = {
      {"segment", true},        {"wall_segment_2", true}, {"segments", true},  {"Segment", false},
      {"WallSegment_1", false}, {"SEGMENT", false},       {"seg ment", false}, {"", false},
  };
  for (const NameCase& c : cases) {
    // A new game for each name keeps the block the only object, so front() finds it.
    eng::Game game(eng::GameConfig{}, eng::Services{});
    game.SetSceneBuilder(1, [&](eng::Scene& s) {
      auto& block = s.Create(c.name).Add<SegmentWeight>();
      block.isSegment = !c.segment;  // the first frame decides, whatever the template held
    });
    game.LoadSceneNow(1);
    SegmentWeight* block = game.scene().Objects().front()->Get<SegmentWeight>();
    game.Frame(1 / 60.f);
    EXPECT_EQ(block->isSegment, c.segment) << '"' << c.name << '"';
  }
}

}  // namespace
}  // namespace dropline
