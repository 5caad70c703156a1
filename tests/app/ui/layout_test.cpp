/*
 * Checks the mapping between the canvas, measured from its centre with y up, and the window,
 * measured in pixels from its top left corner with y down. A canvas rectangle starts with its
 * centre and size, a window rectangle with its top left corner. The canvas is scaled by one factor
 * for both axes, and what is left of the window becomes bars.
 */
#include "app/ui/layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dropline {
namespace {

constexpr float kEps = 1e-3f;

eng::CanvasRect WholeCanvas() { return {{0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight}, {1, 1}}; }

TEST(Layout, CanvasFillsAWindowOfItsOwnShapeExactly) {
  for (eng::Vec2 window : {eng::Vec2{540, 960}, eng::Vec2{1080, 1920}, eng::Vec2{270, 480}}) {
    WindowRect r = CanvasToWindow(WholeCanvas(), window);
    EXPECT_NEAR(r.x, 0, kEps);
    EXPECT_NEAR(r.y, 0, kEps);
    EXPECT_NEAR(r.w, window.x, kEps);
    EXPECT_NEAR(r.h, window.y, kEps);
  }
}

// Whatever the window's shape, the canvas keeps its shape, touches one pair of edges and is
// centred with equal bars on the other pair.
TEST(Layout, CanvasScalesUniformlyAndCentresInAnyWindow) {
  // In 1920×1080 the height decides: the scale is 1080 / 1920 = 0.5625, the canvas is 607.5 wide
  // and x is (1920 - 607.5) / 2 = 656.25.
  for (eng::Vec2 window : {eng::Vec2{1920, 1080}, eng::Vec2{540, 1300}, eng::Vec2{800, 800}, eng::Vec2{333, 917}}) {
    WindowRect r = CanvasToWindow(WholeCanvas(), window);
    EXPECT_NEAR(r.w / r.h, eng::kCanvasWidth / eng::kCanvasHeight, kEps) << window.x << "x" << window.y;
    EXPECT_LE(r.w, window.x + kEps);
    EXPECT_LE(r.h, window.y + kEps);
    const bool touchesSides = std::fabs(r.w - window.x) < kEps;
    const bool touchesTopAndBottom = std::fabs(r.h - window.y) < kEps;
    EXPECT_TRUE(touchesSides || touchesTopAndBottom) << window.x << "x" << window.y;
    EXPECT_NEAR(r.x, window.x - (r.x + r.w), kEps);
    EXPECT_NEAR(r.y, window.y - (r.y + r.h), kEps);
  }
}

TEST(Layout, ElementOffsetsAreFromTheCentreWithYUp) {
  // At one pixel per unit: 200 right and 300 up of the centre of a 1080×1920 window.
  eng::CanvasRect e{{200, 300}, {100, 60}, {1, 1}};
  WindowRect r = CanvasToWindow(e, {1080, 1920});
  EXPECT_NEAR(r.x, 540 + 200 - 50, kEps);
  // Up on the canvas means a smaller y in the window, so the 300 is subtracted: the top edge is at
  // 630.
  EXPECT_NEAR(r.y, 960 - 300 - 30, kEps);
  EXPECT_NEAR(r.w, 100, kEps);
  EXPECT_NEAR(r.h, 60, kEps);

  // Half the window: every distance halves, the centre stays the centre.
  WindowRect h = CanvasToWindow(e, {540, 960});
  // Centres are compared, each measured from its window's centre: 200 to the right becomes 100.
  EXPECT_NEAR(h.x + h.w / 2 - 270, (r.x + r.w / 2 - 540) / 2, kEps);
  EXPECT_NEAR(h.y + h.h / 2 - 480, (r.y + r.h / 2 - 960) / 2, kEps);
  EXPECT_NEAR(h.w, r.w / 2, kEps);
}

TEST(Layout, WindowPointsMapBackToTheCanvasPointsTheyCameFrom) {
  for (eng::Vec2 window : {eng::Vec2{540, 960}, eng::Vec2{1920, 1080}, eng::Vec2{411, 1203}}) {
    for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{-540, 960}, eng::Vec2{313.5f, -777}}) {
      eng::Vec2 back = WindowPointToCanvas(CanvasPointToWindow(p, window), window);
      EXPECT_NEAR(back.x, p.x, 0.01f);
      EXPECT_NEAR(back.y, p.y, 0.01f);
    }
  }
}

TEST(Layout, RectangleContainsItsInsideOnly) {
  WindowRect r{10, 20, 30, 40};
  // The left and top edges belong to the rectangle; the right edge at 10 + 30 = 40 and the bottom
  // at 20 + 40 = 60 do not.
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_TRUE(r.Contains(39.9f, 59.9f));
  EXPECT_FALSE(r.Contains(40, 30));
  EXPECT_FALSE(r.Contains(20, 60));
  EXPECT_FALSE(r.Contains(9.9f, 30));
}

TEST(Layout, AnEmptyWindowPlacesNothing) {
  // The exact comparison with 0 also fails on NaN, which dividing zero by zero would give.
  WindowRect r = CanvasToWindow(WholeCanvas(), {0, 0});
  EXPECT_EQ(r.w, 0);
  EXPECT_EQ(r.h, 0);
}

}  // namespace
}  // namespace dropline
