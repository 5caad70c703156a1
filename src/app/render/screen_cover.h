#pragma once
// Whether one convex solid hides the whole screen, so that what lies behind it everywhere (the
// sky at the far plane) need not be drawn. Plain maths, no display needed.
#include <algorithm>
#include <array>

namespace dropline {

struct ClipPoint {
  float x, y, z, w;  // OpenGL clip space: inside when -w <= x, y, z <= w
};

// True when the convex solid with these corners (a box's eight) lies wholly between the near and
// far planes and its outline on screen holds all four screen corners. Then, being convex, it
// covers every pixel. Anything cut by the near or far plane answers false.
template <size_t N>
bool CoversScreen(const std::array<ClipPoint, N>& corners) {
  static_assert(N >= 3);
  constexpr float kMargin = 1e-3f;  // a screen corner on the outline does not count as covered
  struct P {
    float x, y;
  };
  std::array<P, N> pts{};
  for (size_t i = 0; i < N; ++i) {
    const ClipPoint& c = corners[i];
    if (!(c.w > 0) || c.z <= -c.w || c.z >= c.w) return false;
    pts[i] = {c.x / c.w, c.y / c.w};
  }
  // The outline: the convex hull of the projected corners, counter-clockwise (monotone chain).
  std::sort(pts.begin(), pts.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::array<P, 2 * N> hull{};
  size_t k = 0;
  for (size_t i = 0; i < N; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = N - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  if (k < 4) return false;  // the last point repeats the first: fewer than three corners
  const size_t edges = k - 1;
  for (const P corner : {P{-1, -1}, P{1, -1}, P{1, 1}, P{-1, 1}})
    for (size_t e = 0; e < edges; ++e) {
      const P a = hull[e], b = hull[e + 1];
      const float len = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
      if (cross(a, b, corner) <= kMargin * len) return false;
    }
  return true;
}

}  // namespace dropline
