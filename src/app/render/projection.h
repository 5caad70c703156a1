#pragma once
// Where a world point lands in the window, as the renderer's camera sees it: the main camera's
// pose, its vertical field of view and the window's shape.
#include <algorithm>
#include <cmath>

#include "app/ui/layout.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/render.h"

namespace dropline {

// False when the point is behind the camera.
inline bool WorldToWindow(const eng::Object& camera, eng::Vec3 world, eng::Vec2 window, eng::Vec2& out) {
  const auto* c = camera.Get<eng::Camera>();
  const float fov = c ? c->fieldOfView : 60;
  const eng::Quat q = camera.transform().Rotation();
  const eng::Vec3 d = world - camera.transform().Position();
  const float depth = eng::Dot(d, q.Forward());
  if (depth <= 0.01f) return false;
  const float f = 1.0f / std::tan(fov * eng::kDegToRad * 0.5f);
  const float aspect = window.x / window.y;
  const float nx = f / aspect * eng::Dot(d, q.Right()) / depth;
  const float ny = f * eng::Dot(d, q.Up()) / depth;
  out = {(nx + 1) * 0.5f * window.x, (1 - ny) * 0.5f * window.y};
  return true;
}

// The window rectangle a climber standing at `feet` takes up (about 1 unit wide, 2 tall), if it
// is on screen.
inline bool ClimberOnScreen(const eng::Object& camera, eng::Vec3 position, eng::Vec2 window, WindowRect& out) {
  eng::Vec2 a, b;
  const eng::Vec3 right = camera.transform().Rotation().Right() * 0.5f;
  if (!WorldToWindow(camera, position - right + eng::Vec3{0, 1, 0}, window, a) ||
      !WorldToWindow(camera, position + right - eng::Vec3{0, 1, 0}, window, b))
    return false;
  out = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  return out.x < window.x && out.y < window.y && out.x + out.w > 0 && out.y + out.h > 0;
}

}  // namespace dropline
