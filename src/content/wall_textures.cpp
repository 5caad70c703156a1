/*
 * Computes six square RGBA rock textures in memory, from noise and sine waves alone. The first
 * call of WallTexturePixels runs Make once per painter. Each painter turns a point (u, v) of the
 * unit square into a colour by mixing two base colours and shading the result. Every wave and
 * noise lattice fits a whole number of times into the square, so opposite edges join; a new
 * painter has to keep to that.
 */
#include "content/wall_textures.h"

#include <algorithm>
#include <array>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_PERLIN_IMPLEMENTATION
#include "stb_perlin.h"
#pragma GCC diagnostic pop

namespace dropline::content {

namespace {

constexpr float kTwoPi = 6.28318531f;

struct Rgb {
  float r, g, b;
};

// Gradient noise in about [-1, 1] that repeats over the unit square: every octave's lattice
// frequency is a power of two and wraps at itself.
float Noise(float u, float v, int fx, int fy, int seed) {
  // The fixed z of 0.5 matters: gradient noise is zero on lattice points, and at frequency 128
  // every pixel of a 128-wide texture lands on one in x and y, so z = 0 would give a flat grain.
  return stb_perlin_noise3_seed(u * static_cast<float>(fx), v * static_cast<float>(fy), 0.5f, fx, fy, 0, seed);
}

float Fbm(float u, float v, int frequency, int octaves, int seed, float gain = 0.5f) {
  float sum = 0, amplitude = 1, norm = 0;
  // Stops at 256, the largest period the noise can wrap at; norm counts only the octaves added, so
  // the result keeps its range.
  for (int k = 0, f = frequency; k < octaves && f <= 256; ++k, f *= 2) {
    sum += amplitude * Noise(u, v, f, f, seed + k);
    norm += amplitude;
    amplitude *= gain;
  }
  return norm > 0 ? sum / norm : 0;
}

// A base colour lightened or darkened by `shade` (about -1 to 1) scaled to `depth`.
Rgb Shade(Rgb c, float shade, float depth) {
  const float k = 1 + shade * depth;
  return {c.r * k, c.g * k, c.b * k};
}

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Speckled grey stone.
Rgb Granite(float u, float v) {
  const float body = Fbm(u, v, 4, 5, 11);
  const float grain = Noise(u, v, 128, 128, 17);
  const Rgb c = Mix({0.66f, 0.66f, 0.65f}, {0.72f, 0.69f, 0.66f}, 0.5f + 0.5f * Fbm(u, v, 2, 2, 13));
  return Shade(c, 0.6f * body + 0.5f * grain, 0.10f);
}

// Warm layers, gently warped.
Rgb Sandstone(float u, float v) {
  const float warp = Fbm(u, v, 4, 3, 21);
  // Eight whole layers over v; the warp only shifts their phase and itself tiles.
  const float layers = std::sin(kTwoPi * (8 * v + 0.6f * warp));
  const float grain = Noise(u, v, 64, 64, 23);
  const Rgb c = Mix({0.84f, 0.70f, 0.52f}, {0.88f, 0.76f, 0.58f}, 0.5f + 0.5f * layers);
  return Shade(c, 0.4f * Fbm(u, v, 8, 3, 25) + 0.3f * grain, 0.08f);
}

// Pale blue ice with soft clouds and faint bright cracks.
Rgb Ice(float u, float v) {
  const float cloud = Fbm(u, v, 4, 4, 31);
  const float ridge = 1 - std::fabs(Fbm(u, v, 8, 2, 33));
  // Ridge peaks where the noise crosses zero, and the power thins it to a line: 0.9 gives about
  // 0.28, 0.5 almost nothing. Without the max, the even power would turn a negative ridge into a
  // bright spot.
  const float crack = std::pow(std::max(0.0f, ridge), 12.0f);
  Rgb c = Mix({0.76f, 0.86f, 0.93f}, {0.84f, 0.91f, 0.96f}, 0.5f + 0.5f * cloud);
  c = Mix(c, {0.95f, 0.98f, 1.0f}, 0.5f * crack);
  return Shade(c, 0.3f * Noise(u, v, 32, 32, 35), 0.05f);
}

// Cool grey-green slate in thin slanted sheets.
Rgb Slate(float u, float v) {
  const float warp = Fbm(u, v, 4, 3, 41);
  // Two cycles across u against 16 along v tilt each sheet by an eighth of the tile.
  const float sheets = std::sin(kTwoPi * (16 * v + 2 * u + 0.8f * warp));
  const Rgb c = Mix({0.56f, 0.62f, 0.62f}, {0.62f, 0.67f, 0.65f}, 0.5f + 0.5f * Fbm(u, v, 2, 3, 43));
  return Shade(c, 0.35f * sheets + 0.5f * Fbm(u, v, 16, 3, 45), 0.07f);
}

// Chalky cream limestone with small shallow pits.
Rgb Limestone(float u, float v) {
  const float body = Fbm(u, v, 4, 4, 51);
  // Only noise above 0.35 makes a pit: 0.75 gives 1, which darkens the stone by 8%.
  const float pits = std::max(0.0f, Noise(u, v, 32, 32, 53) - 0.35f) * 2.5f;
  const Rgb c = Mix({0.88f, 0.86f, 0.78f}, {0.92f, 0.90f, 0.83f}, 0.5f + 0.5f * body);
  return Shade(c, -pits + 0.2f * Noise(u, v, 128, 128, 55), 0.08f);
}

// Dusty red canyon rock in broad bands.
Rgb RedRock(float u, float v) {
  const float warp = Fbm(u, v, 2, 3, 61);
  const float bands = std::sin(kTwoPi * (4 * v + 0.5f * warp));
  const Rgb c = Mix({0.78f, 0.55f, 0.46f}, {0.84f, 0.64f, 0.52f}, 0.5f + 0.5f * bands);
  return Shade(c, 0.5f * Fbm(u, v, 8, 4, 63) + 0.3f * Noise(u, v, 64, 64, 65), 0.08f);
}

// Shade can push a channel past 1, so it is clamped before narrowing.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::vector<uint8_t> Make(Rgb (*pixel)(float, float)) {
  constexpr int n = kWallTextureSize;
  std::vector<uint8_t> out(static_cast<size_t>(n * n * 4));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Coordinates stop at 127/128, since 1 would repeat the first row or column.
      const Rgb c = pixel(static_cast<float>(x) / n, static_cast<float>(y) / n);
      const size_t i = static_cast<size_t>((y * n + x) * 4);
      out[i] = Byte(c.r);
      out[i + 1] = Byte(c.g);
      out[i + 2] = Byte(c.b);
      out[i + 3] = 255;
    }
  return out;
}

}  // namespace

const std::vector<uint8_t>& WallTexturePixels(int index) {
  // The order here is the texture index.
  static const std::array<std::vector<uint8_t>, kWallTextureCount> pixels = {
      Make(Granite), Make(Sandstone), Make(Ice), Make(Slate), Make(Limestone), Make(RedRock)};
  return pixels[static_cast<size_t>(index >= 0 && index < kWallTextureCount ? index : 0)];
}

}  // namespace dropline::content
