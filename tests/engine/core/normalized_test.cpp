// Normalizing skips the root for input that is unit already; the result must be the division's,
// bit for bit, since rotations and directions feed the physics.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/math.h"

namespace core_test {
namespace {

using eng::Quat;
using eng::Vec3;

// The normalizations as written before the shortcut.
Quat DividedQuat(Quat q) {
  // The components are multiplied and summed in the same order as for s in the test below, since
  // another order could round differently.
  float l = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  // The comparison is false for a zero length and for NaN, so both give the default Quat instead
  // of a division.
  return l > 0 ? Quat{q.w / l, q.x / l, q.y / l, q.z / l} : Quat{};
}
Vec3 DividedVec(Vec3 v) {
  float l = v.Length();
  // A length of 1e-13 is under the limit and gives the zero vector, which is why that row is among
  // the fixed inputs below.
  return l > 1e-12f ? v / l : Vec3{};
}

// Comparing bits tells -0.0 from 0.0 and lets a NaN match an identical NaN; == would get both the
// other way round.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(Quat a, Quat b) {
  return SameBits(a.w, b.w) && SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// With e as the gap above one, the root of 1 + e is just under 1 + e/2, so it rounds down to 1.
// The root of 1 + 2e is close to 1 + e and rounds there instead.
TEST(Normalized, OnlyOneAndTheFloatAboveItHaveARootOfExactlyOne) {
  int ones = 0;
  // Visits each float in the range; the root grows with its input, so none outside it can give
  // one.
  for (float s = 0.99f; s <= 1.01f; s = std::nextafter(s, 2.0f)) {
    const bool one = std::sqrt(s) == 1.0f;
    EXPECT_EQ(one, s == 1.0f || s == eng::kOneAbove) << s;
    ones += one;
  }
  EXPECT_EQ(ones, 2);
  EXPECT_EQ(eng::kOneAbove, std::nextafter(1.0f, 2.0f));
}

TEST(Normalized, GivesTheDivisionsBitsForUnitAndOtherInput) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<float> part(-1, 1);
  std::uniform_int_distribution<uint32_t> bits;
  auto anyFloat = [&] { return std::bit_cast<float>(bits(random)); };
  std::vector<Quat> quats;
  std::vector<Vec3> vecs;
  for (int i = 0; i < 100000; ++i) {
    // Unit up to rounding, once and twice normalized: where the shortcut applies.
    const Quat q = DividedQuat({part(random), part(random), part(random), part(random)});
    // The last two entries plant zeros of both signs, whose sign a division by a positive length
    // keeps.
    quats.insert(quats.end(), {q, DividedQuat(q), {q.w, -0.0f, q.y, 0.0f}, {-q.w, q.x, -0.0f, -q.z}});
    const Vec3 v = DividedVec({part(random), part(random), part(random)});
    vecs.insert(vecs.end(), {v, DividedVec(v), {v.x, -0.0f, v.z}, {-0.0f, 0.0f, v.y}});
    // Anything else: every exponent, zeros, subnormals, infinities and NaNs.
    quats.push_back({anyFloat(), anyFloat(), anyFloat(), anyFloat()});
    vecs.push_back({anyFloat(), anyFloat(), anyFloat()});
  }
  const float inf = std::numeric_limits<float>::infinity();
  quats.insert(quats.end(),
               {{1, 0, 0, 0}, {-1, -0.0f, 0, -0.0f}, {0, 0, 0, 0}, {-0.0f, -0.0f, -0.0f, -0.0f}, {inf, 0, 0, 0}});
  vecs.insert(vecs.end(), {{0, 0, 1}, {-0.0f, -1, 0}, {}, {-0.0f, -0.0f, -0.0f}, {1e-13f, 0, 0}, {0, inf, 0}});

  int shortcut = 0, bad = 0;
  for (const Quat& q : quats) {
    const float s = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    shortcut += s == 1.0f || s == eng::kOneAbove;
    // The counter moves only on a mismatch, so all are counted but only the first five are
    // printed.
    if (!SameBits(q.Normalized(), DividedQuat(q)) && ++bad <= 5)
      ADD_FAILURE() << "quat " << q.w << ' ' << q.x << ' ' << q.y << ' ' << q.z;
  }
  for (const Vec3& v : vecs)
    if (!SameBits(v.Normalized(), DividedVec(v)) && ++bad <= 5)
      ADD_FAILURE() << "vec " << v.x << ' ' << v.y << ' ' << v.z;
  EXPECT_EQ(bad, 0);
  // Without this the comparison could pass with the shortcut hardly exercised; only quats are
  // counted.
  EXPECT_GT(shortcut, 100000) << "the unit cases take the shortcut";
}

}  // namespace
}  // namespace core_test
