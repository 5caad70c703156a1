#include "app/render/screen_cover.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dropline {
namespace {

// A camera at the origin looking down -z, 90° vertical field, square, near 1, far 100; a box of
// the given half sizes turned `turnDeg` about the view axis and centred at `c`, in clip space.
std::array<ClipPoint, 8> BoxCorners(float cx, float cy, float cz, float hx, float hy, float hz, float turnDeg = 0) {
  const float n = 1, f = 100;
  const float a = turnDeg * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
  std::array<ClipPoint, 8> out{};
  for (int k = 0; k < 8; ++k) {
    const float lx = (k & 1) ? hx : -hx, ly = (k & 2) ? hy : -hy, lz = (k & 4) ? hz : -hz;
    const float x = cx + cs * lx - sn * ly, y = cy + sn * lx + cs * ly, z = cz + lz;
    out[static_cast<size_t>(k)] = {x, y, (f + n) / (n - f) * z + 2 * f * n / (n - f), -z};
  }
  return out;
}

TEST(ScreenCover, OnlyASolidHoldingEveryScreenCornerBetweenTheClipPlanesCovers) {
  struct Case {
    const char* what;
    std::array<ClipPoint, 8> corners;
    bool covers;
  };
  const Case cases[] = {
      {"a wall far wider and taller than the view", BoxCorners(0, 0, -20, 50, 80, 1), true},
      {"the same wall turned 45 degrees", BoxCorners(0, 0, -20, 50, 80, 1, 45), true},
      {"a wall just narrower than the view", BoxCorners(0, 0, -20, 19, 80, 1), false},
      {"a wall shifted so one side of the view is open", BoxCorners(40, 0, -20, 50, 80, 1), false},
      {"a small block in the middle", BoxCorners(0, 0, -20, 2, 2, 1), false},
      {"a wall cut by the near plane", BoxCorners(0, 0, -1.5f, 50, 80, 1), false},
      {"a wall reaching past the far plane", BoxCorners(0, 0, -99.5f, 500, 800, 1), false},
      {"a wall behind the camera", BoxCorners(0, 0, 20, 50, 80, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CoversScreen(c.corners), c.covers) << c.what;
}

}  // namespace
}  // namespace dropline
