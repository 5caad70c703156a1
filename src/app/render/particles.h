#pragma once
// Particles of an effect as a pure function of its play time: nothing is simulated or stored,
// so an effect looks the same however the frames fall. Offsets are in world units around the
// effect's position, world axes (fire rises along +y whatever the object's turn).
#include <cmath>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/render.h"

namespace dropline {

enum class ParticleShape { Soft = 0, Square = 1, Star = 2 };

struct Particle {
  eng::Vec3 offset;
  float size = 0;  // world units, edge of the billboard
  eng::Color color;
  ParticleShape shape = ParticleShape::Soft;
};

struct ParticleSpec {
  eng::EffectKind kind = eng::EffectKind::Sparkle;
  eng::Color color{1, 1, 1, 1};
  float duration = 2;
  bool loop = true;
  float radius = 1;
};

namespace particle_detail {
// Stable per-particle random numbers in [0, 1).
inline float Hash01(uint32_t i, uint32_t salt) {
  uint32_t h = i * 0x9E3779B1u ^ (salt + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h >> 8) / 16777216.0f;
}
inline eng::Color Palette(uint32_t i) {
  static constexpr eng::Color kColors[] = {{1.0f, 0.25f, 0.3f, 1}, {1.0f, 0.8f, 0.1f, 1}, {0.2f, 0.8f, 0.3f, 1},
                                           {0.2f, 0.55f, 1.0f, 1}, {0.8f, 0.3f, 1.0f, 1}, {1.0f, 0.5f, 0.1f, 1}};
  return kColors[i % 6];
}
inline eng::Color Mix(eng::Color a, eng::Color b, float t) {
  return {eng::Lerp(a.r, b.r, t), eng::Lerp(a.g, b.g, t), eng::Lerp(a.b, b.b, t), eng::Lerp(a.a, b.a, t)};
}
// Time within the current burst, or a negative value once a one-shot burst is over.
inline float BurstTime(const ParticleSpec& s, float t) {
  float d = s.duration > 0.01f ? s.duration : 0.01f;
  if (s.loop) return std::fmod(t, d);
  return t <= d ? t : -1;
}

// The particle kinds, each as a function of the particle's number `i`, the play time `t` and the
// effect's radius `r`.
constexpr float kTwoPi = 2 * eng::kPi;

inline bool FireAt(const ParticleSpec& s, uint32_t i, float t, float r, Particle& out) {
  // Continuous: each flame lives `life` seconds, emitted at staggered times.
  const float life = 0.9f;
  float age = std::fmod(t + Hash01(i, 1) * life, life);
  float born = t - age;
  if (born < -1e-4f || (!s.loop && born > s.duration)) return false;
  float k = age / life;
  float a = Hash01(i, 2) * kTwoPi, d = r * 0.45f * std::sqrt(Hash01(i, 3));
  float sway = 0.15f * r * std::sin(age * 7 + Hash01(i, 4) * kTwoPi);
  out.offset = {std::cos(a) * d * (1 - 0.6f * k) + sway, age * r * (1.6f + Hash01(i, 5)), std::sin(a) * d};
  out.size = r * (0.55f * (1 - k) + 0.08f);
  // Blended, not added: flames must read as flames on a light wall, not as a white blur.
  out.color =
      k < 0.5f ? Mix({1.0f, 0.85f, 0.25f, 1}, s.color, k * 2) : Mix(s.color, {0.75f, 0.12f, 0.05f, 1}, k * 2 - 1);
  out.color.a = s.color.a * (1 - k) * 0.85f;
  out.shape = ParticleShape::Soft;
  return true;
}

inline bool ConfettiAt(const ParticleSpec& s, uint32_t i, float t, float r, Particle& out) {
  float tb = BurstTime(s, t);
  if (tb < 0) return false;
  // Thrown up and out, slowed by the air, then fluttering down.
  float a = Hash01(i, 1) * kTwoPi;
  float up = r * (3.0f + 3.0f * Hash01(i, 2)), out_ = r * (1.0f + 2.5f * Hash01(i, 3));
  const float drag = 2.2f;
  float reach = (1 - std::exp(-drag * tb)) / drag;
  float fall = r * (0.9f + 0.6f * Hash01(i, 4)) * tb;
  out.offset = {std::cos(a) * out_ * reach, up * reach - fall, std::sin(a) * out_ * reach * 0.5f};
  float flutter = std::fabs(std::sin(tb * (6 + 6 * Hash01(i, 5)) + Hash01(i, 6) * kTwoPi));
  out.size = r * 0.09f * (0.35f + 0.65f * flutter);
  out.color = Palette(i);
  float d = s.duration > 0.01f ? s.duration : 0.01f;
  out.color.a = eng::Clamp01((d - tb) / (0.2f * d)) * s.color.a;
  out.shape = ParticleShape::Square;
  return true;
}

inline bool CelebrationAt(const ParticleSpec& s, uint32_t i, float t, float r, Particle& out) {
  float tb = BurstTime(s, t);
  if (tb < 0) return false;
  // Three firework bursts, each particle flying out on a sphere and sinking as it fades.
  uint32_t burst = i % 3;
  float start = 0.35f * static_cast<float>(burst);
  float tl = tb - start;
  if (tl < 0) return false;
  const float life = 1.3f;
  if (tl > life) return false;
  eng::Vec3 centre{(Hash01(burst, 11) - 0.5f) * 2.5f * r, (0.8f + Hash01(burst, 12)) * r, 0};
  float z = Hash01(i, 1) * 2 - 1, a = Hash01(i, 2) * kTwoPi, ring = std::sqrt(1 - z * z);
  eng::Vec3 dir{ring * std::cos(a), ring * std::sin(a), z * 0.4f};
  float reach = r * 1.2f * (1 - std::exp(-3.5f * tl));
  out.offset = centre + dir * reach - eng::Vec3{0, 0.35f * r * tl * tl, 0};
  out.size = r * 0.14f;
  out.color = Mix(Palette(burst + 1), s.color, 0.3f);
  out.color.a = s.color.a * (1 - tl / life);
  out.shape = ParticleShape::Star;
  return true;
}

inline bool StarsAt(const ParticleSpec& s, uint32_t i, float t, float r, Particle& out) {
  // A ring circling overhead, as after a knock.
  float n = 5;
  float a = kTwoPi * static_cast<float>(i % 5) / n + t * 3.0f;
  float bob = 0.12f * r * std::sin(t * 4 + static_cast<float>(i));
  out.offset = {std::cos(a) * r * 0.6f, bob + 0.1f * r * static_cast<float>(i / 5), std::sin(a) * r * 0.6f};
  out.size = r * 0.3f;
  out.color = s.color;
  out.shape = ParticleShape::Star;
  return true;
}

inline bool SparksAt(const ParticleSpec& s, uint32_t i, float t, float r, Particle& out) {
  // Continuous: short-lived sparks sprayed off the descender, out to both sides and down.
  const float life = 0.35f;
  float age = std::fmod(t + Hash01(i, 1) * life, life);
  if (t - age < -1e-4f) return false;
  float k = age / life;
  float side = (Hash01(i, 2) * 2 - 1) * r * (0.6f + 1.2f * Hash01(i, 3));
  float drop = age * r * (2.0f + 3.0f * Hash01(i, 4)) + 2.5f * r * age * age;
  out.offset = {-0.2f * r * k, 0.2f * r * k - drop, side * k};
  out.size = r * 0.24f * (1 - 0.6f * k);
  out.color = Mix({1, 1, 0.85f, 1}, s.color, k);
  out.color.a = s.color.a * (1 - k);
  out.shape = ParticleShape::Soft;
  return true;
}

inline bool BurstAt(const ParticleSpec& s, uint32_t i, float t, float r, Particle& out) {
  float tb = BurstTime(s, t);
  if (tb < 0) return false;
  // Everything at once, thrown out on a sphere and braked hard, fading as it goes.
  float d = s.duration > 0.01f ? s.duration : 0.01f;
  float z = Hash01(i, 1) * 2 - 1, a = Hash01(i, 2) * kTwoPi, ring = std::sqrt(1 - z * z);
  eng::Vec3 dir{ring * std::cos(a), ring * std::sin(a), z};
  float reach = r * (0.6f + 0.6f * Hash01(i, 3)) * (1 - std::exp(-9.0f * tb));
  out.offset = dir * reach;
  out.size = r * (i % 4 == 0 ? 0.35f : 0.14f) * (1 - 0.5f * tb / d);
  out.color = i % 4 == 0 ? eng::Color{1, 1, 1, 1} : s.color;
  out.color.a = s.color.a * (1 - tb / d);
  out.shape = i % 4 == 0 ? ParticleShape::Soft : ParticleShape::Star;
  return true;
}

inline bool SparkleAt(const ParticleSpec& s, uint32_t i, float t, float r, Particle& out) {
  float z = Hash01(i, 1) * 2 - 1, a = Hash01(i, 2) * kTwoPi, ring = std::sqrt(1 - z * z);
  float d = r * std::cbrt(Hash01(i, 3));
  float twinkle = std::sin(kTwoPi * (t * 1.3f + Hash01(i, 4)));
  if (twinkle <= 0) return false;
  out.offset = eng::Vec3{ring * std::cos(a), ring * std::sin(a), z} * d;
  out.size = r * 0.18f * twinkle;
  out.color = s.color;
  out.shape = ParticleShape::Star;
  return true;
}
}  // namespace particle_detail

// Effects whose particles add light rather than cover what is behind them.
inline bool DrawnAdditively(eng::EffectKind kind) {
  return kind == eng::EffectKind::Sparkle || kind == eng::EffectKind::Sparks;
}

// Particle `index` of an effect that has played for `t` seconds; false when it is not visible.
inline bool ParticleAt(const ParticleSpec& s, int index, float t, Particle& out) {
  using namespace particle_detail;
  const auto i = static_cast<uint32_t>(index);
  const float r = s.radius > 0 ? s.radius : 1;
  if (!(t >= 0)) return false;
  switch (s.kind) {
    case eng::EffectKind::Fire: return FireAt(s, i, t, r, out);
    case eng::EffectKind::Confetti: return ConfettiAt(s, i, t, r, out);
    case eng::EffectKind::Celebration: return CelebrationAt(s, i, t, r, out);
    case eng::EffectKind::Stars: return StarsAt(s, i, t, r, out);
    case eng::EffectKind::Sparks: return SparksAt(s, i, t, r, out);
    case eng::EffectKind::Burst: return BurstAt(s, i, t, r, out);
    case eng::EffectKind::Sparkle:
    default: return SparkleAt(s, i, t, r, out);
  }
}

}  // namespace dropline
