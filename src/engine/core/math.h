#pragma once
// Small value types shared by every layer: single-precision, as the game's rules are written.
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159274f;
constexpr float kDegToRad = kPi / 180.0f;
// The float just above 1. Its square root rounds to 1, as only 1's own does: a sum of squares
// equal to either gives a length of exactly 1.
constexpr float kOneAbove = 1.00000012f;

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 Normalized() const {
    const float squares = x * x + y * y + z * z;
    if (squares == 1.0f || squares == kOneAbove) return *this;  // unit already: see Quat::Normalized
    float l = std::sqrt(squares);
    return l > 1e-12f ? *this / l : Vec3{};
  }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Unit quaternion. Euler angles apply z, then x, then y (extrinsic), so yaw is outermost.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static Quat Identity() { return {}; }
  static Quat AxisAngle(Vec3 axis, float degrees);
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // Rotation whose forward (+z) points along dir and whose up is as close to `up` as possible.
  static Quat LookRotation(Vec3 dir, Vec3 up = {0, 1, 0});

  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
  }
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
  }
  Quat Inverse() const { return {w, -x, -y, -z}; }
  Quat Normalized() const {
    const float squares = w * w + x * x + y * y + z * z;
    // Most rotations handed in are unit already: their squares sum to one of the two floats whose
    // root is exactly 1, and dividing by 1 changes no bit. Skipped, the root and the divisions
    // cost nothing.
    if (squares == 1.0f || squares == kOneAbove) return *this;
    float l = std::sqrt(squares);
    return l > 0 ? Quat{w / l, x / l, y / l, z / l} : Quat{};
  }
  friend bool operator==(Quat a, Quat b) { return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z; }
  Vec3 Forward() const { return *this * Vec3{0, 0, 1}; }
  Vec3 Up() const { return *this * Vec3{0, 1, 0}; }
  Vec3 Right() const { return *this * Vec3{1, 0, 0}; }
};

// Float colour; Color32 converts by dividing by 255.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
// t is clamped, so the result never runs past the ends: Lerp(2, 6, 0.25) is 3, and Lerp(2, 6, 1.5)
// is 6.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
// Rounds to the nearest integer, halves to the even neighbour.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace eng
