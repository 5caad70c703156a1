/*
 * Builds a frustum from a hand-made OpenGL projection matrix and checks spheres against it:
 * inside, outside and across a plane.
 */
#include "app/render/frustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dropline {
namespace {

// A camera at the origin looking down -z (OpenGL eye space), 90° vertical field, square, near 1, far 100.
Frustum EyeFrustum() {
  const float n = 1, f = 100;
  float m[16] = {};
  // The matrix is column-major. Both ones are 1 / tan(45°), and m[11] = -1 makes clip w equal to
  // -z.
  m[0] = 1;
  m[5] = 1;
  m[10] = (f + n) / (n - f);
  m[11] = -1;
  m[14] = 2 * f * n / (n - f);
  return Frustum::FromViewProj(m);
}

TEST(Frustum, KeepsWhatReachesIntoTheViewAndDropsWhatLiesWhollyOutside) {
  const Frustum fr = EyeFrustum();
  struct Case {
    const char* what;
    eng::Vec3 centre;
    float radius;
    bool visible;
  };
  // At z = -10 the view is 10 wide to each side. The sphere at x = 11 has its centre (11 - 10) /
  // √2 ≈ 0.71 outside the slanted edge, less than its radius of 1.5, so it is kept.
  const Case cases[] = {
      {"straight ahead", {0, 0, -10}, 0.5f, true},
      {"behind the camera", {0, 0, 10}, 0.5f, false},
      {"far to the right", {30, 0, -10}, 1, false},
      {"just over the right edge, reaching back in", {11, 0, -10}, 1.5f, true},
      {"above the top", {0, 13, -10}, 2, false},
      {"beyond the far plane", {0, 0, -120}, 5, false},
      {"straddling the near plane", {0, 0, -0.5f}, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(fr.SphereVisible(c.centre, c.radius), c.visible) << c.what;
}

}  // namespace
}  // namespace dropline
