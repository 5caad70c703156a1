#pragma once
// The six planes of a view-projection matrix, for skipping what lies wholly off screen. Plain
// maths, no display needed.
#include <cmath>

#include "engine/core/math.h"

namespace dropline {

class Frustum {
 public:
  // From a column-major clip-from-world matrix (OpenGL's convention: -w <= x, y, z <= w).
  static Frustum FromViewProj(const float m[16]) {
    Frustum f;
    auto row = [&](int r, int k) { return m[k * 4 + r]; };
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float* p = f.planes_[i * 2 + s];
        const float sign = s == 0 ? 1.0f : -1.0f;  // w + x >= 0, then w - x >= 0, and so on
        for (int k = 0; k < 4; ++k) p[k] = row(3, k) + sign * row(i, k);
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
          for (int k = 0; k < 4; ++k) p[k] /= len;
      }
    return f;
  }

  // False only when the sphere lies wholly outside one of the planes.
  bool SphereVisible(eng::Vec3 c, float radius) const {
    for (const auto& p : planes_)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
  }

 private:
  float planes_[6][4] = {};
};

}  // namespace dropline
