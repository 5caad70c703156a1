// UI layout rectangles on the reference canvas.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game.h"
#include "engine/ui/ui.h"

namespace {

struct Node {
  eng::Vec3 position;
  // Rows that leave the scale out get 1, not 0, which would collapse everything below.
  eng::Vec3 scale{1, 1, 1};
};

TEST(CanvasRect, ComposesParentOffsetsAndScales) {
  struct Case {
    const char* what;
    std::vector<Node> chain;  // below the canvas, outermost first; the last is the element
    eng::Vec2 size;
    eng::Vec2 centre, scaledSize, scale;
  };
  // The last row, traced: the second node's offset is doubled by the first, giving (100 + 20,
  // 100). The scale is then 2 * 0.5 = 1, so the element's offset of 40 counts in full: (120, 140).
  // Its own scale of 3 widens it to 300 without moving it.
  const Case cases[] = {
      {"directly on the canvas", {{{100, -200, 0}}}, {300, 50}, {100, -200}, {300, 50}, {1, 1}},
      {"own scale sizes but does not move", {{{100, 0, 0}, {2, 3, 1}}}, {10, 10}, {100, 0}, {20, 30}, {2, 3}},
      {"parent offset adds", {{{50, 60, 0}}, {{10, 20, 0}}}, {10, 10}, {60, 80}, {10, 10}, {1, 1}},
      {"parent scale stretches the offset",
       {{{50, 60, 0}, {2, 0.5f, 1}}, {{10, 20, 0}}},
       {10, 10},
       {70, 70},
       {20, 5},
       {2, 0.5f}},
      {"three levels",
       {{{100, 100, 0}, {2, 2, 1}}, {{10, 0, 0}, {0.5f, 0.5f, 1}}, {{0, 40, 0}, {3, 1, 1}}},
       {100, 100},
       {120, 140},
       {300, 100},
       {3, 1}},
  };
  for (const Case& c : cases) {
    eng::Game game(eng::GameConfig{}, eng::Services{});
    // Moves down the chain as nodes are created, so after the loop it is the element itself.
    eng::Object* parent = &game.scene().Create("canvas");
    parent->Add<eng::Canvas>();
    for (const Node& n : c.chain) {
      parent = &game.scene().Create("node", parent);
      parent->transform().SetLocalPosition(n.position);
      parent->transform().SetLocalScale(n.scale);
    }
    // Only the element has a rectangle; the nodes between it and the canvas contribute through
    // their transforms alone.
    parent->Add<eng::UiRect>().size = c.size;
    const eng::CanvasRect r = eng::ComputeCanvasRect(*parent);
    EXPECT_FLOAT_EQ(r.centre.x, c.centre.x) << c.what;
    EXPECT_FLOAT_EQ(r.centre.y, c.centre.y) << c.what;
    EXPECT_FLOAT_EQ(r.size.x, c.scaledSize.x) << c.what;
    EXPECT_FLOAT_EQ(r.size.y, c.scaledSize.y) << c.what;
    EXPECT_FLOAT_EQ(r.scale.x, c.scale.x) << c.what;
    EXPECT_FLOAT_EQ(r.scale.y, c.scale.y) << c.what;
  }
}

}  // namespace
