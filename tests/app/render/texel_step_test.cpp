/*
 * Checks the upper bound on how many texels one pixel step can cross on a textured face. A face
 * square to the view has an exact answer; turned faces are compared with steps measured by casting
 * rays over a grid of the screen. Faces that reach the horizon or point away test the two special
 * results, infinity and 0.
 */
#include "app/render/texel_step.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dropline {
namespace {

using eng::Vec3;

// A 540×960 view from the origin looking down +z, 60° vertical field.
ScreenView View() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 480 / std::tan(0.5236f), 270, 480}; }

// The texels between two neighbouring pixels on the face, measured by casting both rays.
float MeasuredStep(const ScreenView& s, const TexturedFace& f, float px, float py, float dx, float dy) {
  // Meets the pixel's ray with the face's plane, then projects the point onto u and v and scales
  // it to texels. The ray must not run parallel to the face, or the division is by zero.
  auto hit = [&](float x, float y) {
    const Vec3 r = s.forward * s.focalPixels + s.right * x + s.up * y;
    const float t = eng::Dot(f.point - s.pos, f.normal) / eng::Dot(r, f.normal);
    const Vec3 p = s.pos + r * t;
    return Vec3{eng::Dot(p, f.u) * f.texelsU, eng::Dot(p, f.v) * f.texelsV, 0};
  };
  return (hit(px + dx, py + dy) - hit(px, py)).Length();
}

TEST(TexelStep, AFaceSquareOnToTheViewStepsTheSameEverywhere) {
  const ScreenView s = View();
  const float d = 10;  // 256 texels over 10 units at distance 10: 256 / focal texels a pixel
  // The normal points back at the viewer. The focal length is about 831 pixels, so the expected
  // step is 25.6 × 10 / 831 ≈ 0.31 texels.
  const TexturedFace wall{{0, 0, d}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 25.6f, 25.6f};
  EXPECT_NEAR(MaxTexelsPerPixel(s, wall), 25.6f * d / s.focalPixels, 1e-4f);
}

TEST(TexelStep, TheBoundHoldsOverTheScreenForTurnedFaces) {
  const ScreenView s = View();
  for (const float turnDeg : {10.f, 30.f, 50.f}) {
    const float a = turnDeg * 3.14159265f / 180;
    const Vec3 n{std::sin(a), 0.3f * std::sin(a), -std::cos(a)};
    const Vec3 normal = n * (1 / n.Length());
    // u and v are unit vectors at right angles within the face, so the texel scales 20 and 12 are
    // not distorted.
    const Vec3 u = eng::Cross({0, 1, 0}, normal).Normalized(), v = eng::Cross(normal, u);
    const TexturedFace face{{0, 0, 8}, normal, u, v, 20, 12};
    const float bound = MaxTexelsPerPixel(s, face);
    // An infinite bound would satisfy the lower check below without proving anything.
    ASSERT_TRUE(std::isfinite(bound)) << turnDeg;
    float most = 0;
    // The grid ends one pixel short of the edge because each measurement steps one pixel further,
    // to 270 and 480 at most.
    for (float x = -270; x <= 269; x += 27)
      for (float y = -480; y <= 479; y += 32)
        most = std::max({most, MeasuredStep(s, face, x, y, 1, 0), MeasuredStep(s, face, x, y, 0, 1)});
    EXPECT_GE(bound, most * 0.999f) << turnDeg;
    EXPECT_LE(bound, most * 3) << turnDeg << ": a bound this loose would never pick level 0";
  }
}

TEST(TexelStep, AFloorReachingTheHorizonOnScreenHasNoBoundAndABackFaceNone) {
  const ScreenView s = View();
  // The floor lies 2 below a level view, so its horizon crosses the middle of the screen, where
  // the step grows without limit.
  const TexturedFace floor{{0, -2, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 4, 4};
  EXPECT_TRUE(std::isinf(MaxTexelsPerPixel(s, floor)));
  // This normal points the same way as the view, so the viewer is behind the face and the result
  // is 0.
  const TexturedFace behind{{0, 0, 10}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 4, 4};
  EXPECT_EQ(MaxTexelsPerPixel(s, behind), 0);
}

}  // namespace
}  // namespace dropline
