#pragma once
// How many texels one pixel step can cross on a flat textured face, anywhere on the screen. At
// one or less the sampler magnifies everywhere, so level 0 alone gives the same pixels as a
// mipmapped lookup and the per-pixel level choice can be skipped. Plain maths, no display needed.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/math.h"

namespace dropline {

struct ScreenView {
  eng::Vec3 pos, right, up, forward;  // camera, unit axes
  float focalPixels;                  // pixels per unit of tangent
  float halfWidth, halfHeight;        // in pixels
};

struct TexturedFace {
  eng::Vec3 point, normal;  // a point on the face's plane; the unit normal on its drawn side
  eng::Vec3 u, v;           // unit axes of the texture on the face
  float texelsU, texelsV;   // texels per world unit along them
};

// An upper bound on the texels per pixel step over the whole screen; infinity when the face's
// plane reaches the horizon on screen (or faces away, where it is culled anyway and 0 is
// returned). Along a ray r through a pixel, a step e on screen moves the point on the plane by
// h (l e + (n.e) r) / l^2 with h the camera's height over the plane and l = -n.r, both linear in
// the pixel; so the greatest numerator at a screen corner over the least l there bounds it.
inline float MaxTexelsPerPixel(const ScreenView& view, const TexturedFace& face) {
  const float h = eng::Dot(view.pos - face.point, face.normal);
  if (h <= 0) return 0;  // seen from behind: culled
  float least = std::numeric_limits<float>::infinity(), stepX = 0, stepY = 0;
  const float nx = eng::Dot(face.normal, view.right), ny = eng::Dot(face.normal, view.up);
  for (const float sx : {-view.halfWidth, view.halfWidth})
    for (const float sy : {-view.halfHeight, view.halfHeight}) {
      const eng::Vec3 r = view.forward * view.focalPixels + view.right * sx + view.up * sy;
      const float l = -eng::Dot(face.normal, r);
      if (!(l > 0)) return std::numeric_limits<float>::infinity();
      least = std::min(least, l);
      stepX = std::max(stepX, (view.right * l + r * nx).Length());
      stepY = std::max(stepY, (view.up * l + r * ny).Length());
    }
  return std::max(face.texelsU, face.texelsV) * h * std::max(stepX, stepY) / (least * least);
}

}  // namespace dropline
