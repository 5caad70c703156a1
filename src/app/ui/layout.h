#pragma once
// Placing the 1080×1920 reference canvas in a window: one uniform scale so the whole canvas
// fits, centred, with bars on the longer side. Plain maths, no display needed.
#include <algorithm>

#include "engine/core/math.h"
#include "engine/ui/ui.h"

namespace dropline {

// No text on the canvas is smaller than this many canvas units, and the window is never smaller
// than the size at which such a text is 12 pixels tall.
constexpr float kMinTextUnits = 44;
constexpr float kMinTextPixels = 12;
constexpr int kMinWindowWidth = static_cast<int>(eng::kCanvasWidth * kMinTextPixels / kMinTextUnits) + 1;
constexpr int kMinWindowHeight = static_cast<int>(eng::kCanvasHeight * kMinTextPixels / kMinTextUnits) + 1;

// A rectangle in window pixels, origin top-left, y down.
struct WindowRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Window pixels per canvas unit.
inline float CanvasScale(eng::Vec2 window) {
  if (window.x <= 0 || window.y <= 0) return 0;
  return std::min(window.x / eng::kCanvasWidth, window.y / eng::kCanvasHeight);
}

// A canvas point (relative to the canvas centre, y up) in window pixels.
inline eng::Vec2 CanvasPointToWindow(eng::Vec2 p, eng::Vec2 window) {
  float s = CanvasScale(window);
  return {window.x * 0.5f + p.x * s, window.y * 0.5f - p.y * s};
}

inline eng::Vec2 WindowPointToCanvas(eng::Vec2 p, eng::Vec2 window) {
  float s = CanvasScale(window);
  if (s <= 0) return {};
  return {(p.x - window.x * 0.5f) / s, (window.y * 0.5f - p.y) / s};
}

// An element's canvas rectangle (centre and size) as a window rectangle.
inline WindowRect CanvasToWindow(const eng::CanvasRect& r, eng::Vec2 window) {
  float s = CanvasScale(window);
  eng::Vec2 c = CanvasPointToWindow(r.centre, window);
  float w = std::abs(r.size.x) * s, h = std::abs(r.size.y) * s;
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

}  // namespace dropline
