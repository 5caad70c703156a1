// The meshes made in code: sound for the GPU, fitted to their renderers' size, and shaped so
// that each reads as what it is.
#include "content/meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/tuning.h"

namespace {

namespace content = dropline::content;
using eng::Vec3;

// A row holds a maker rather than a finished mesh, so each check builds its own copy; FitToUnitBox
// rewrites the vertices it is given, and a shared mesh would carry that change into the other
// test.
struct Made {
  const char* name;
  std::function<eng::Mesh()> make;
  bool closed;  // a convex-ish solid whose faces all face away from its middle
};

// Both loops below run over this table, so a new row gets the index, winding, extent and normal
// checks. Set closed only where every face points away from the mean of the vertices; a spike,
// notch or added part can have faces that point toward it.
const Made kMeshes[] = {
    {"hazard bar", [] { return content::HazardBarMesh(dropline::tuning::kObstacleSize, 5, 0.2f); }, false},
    {"slab",
     [] {
       return content::SlabMesh({1.4f, 0.3f, 0.8f}, 0.08f);
     },
     true},
    {"plain slab",
     [] {
       return content::SlabMesh({1, 1, 1}, 0);
     },
     true},
    {"crown", [] { return content::CrownMesh(0.5f, 0.55f); }, false},
    {"skull", [] { return content::SkullMesh(1); }, false},
    {"arrow", [] { return content::ArrowMesh(1); }, false},
    {"glint", [] { return content::StarMesh(0.5f); }, false},
};

// This is the mean of the vertices, not of the volume, so a corner stored once per face counts
// once per copy. The division needs at least one vertex.
Vec3 Centroid(const eng::Mesh& m) {
  Vec3 c{};
  for (const auto& v : m.vertices) c += v.position;
  return c / static_cast<float>(m.vertices.size());
}

TEST(Meshes, IndicesStayInsideAndFacesAreCounterClockwiseFromTheirNormals) {
  for (const Made& made : kMeshes) {
    const eng::Mesh m = made.make();
    ASSERT_FALSE(m.indices.empty()) << made.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << made.name;
    const Vec3 middle = Centroid(m);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      // Asserted before the lookups below, so a bad index ends the test instead of reading past
      // the vertex array.
      ASSERT_LT(std::max({m.indices[i], m.indices[i + 1], m.indices[i + 2]}), m.vertices.size()) << made.name;
      const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
      // The cross product is twice the triangle's area long, so the next line skips triangles
      // smaller than 5e-7 square units, whose direction is mostly rounding.
      const Vec3 face = eng::Cross(b.position - a.position, c.position - a.position);
      if (face.Length() < 1e-6f) continue;  // the slivers at a sphere's poles
      // The winding the renderer culls by agrees with the lighting normal.
      EXPECT_GT(eng::Dot(face, a.normal + b.normal + c.normal), 0) << made.name << " triangle " << i / 3;
      // Catches a solid turned inside out as a whole: with winding and normals both flipped, the
      // check above would still pass.
      if (made.closed) {
        EXPECT_GT(eng::Dot(face, (a.position + b.position + c.position) / 3 - middle), 0) << made.name;
      }
    }
  }
}

TEST(Meshes, FittedIntoTheUnitBoxTheyKeepTheirExtentAsSize) {
  for (const Made& made : kMeshes) {
    eng::Mesh m = made.make();
    // The extent has to be measured before the fit, which replaces these positions.
    Vec3 lo = m.vertices[0].position, hi = lo;
    for (const auto& v : m.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    const Vec3 size = content::FitToUnitBox(m);
    EXPECT_NEAR(size.x, hi.x - lo.x, 1e-4f) << made.name;
    EXPECT_NEAR(size.y, hi.y - lo.y, 1e-4f) << made.name;
    for (const auto& v : m.vertices) {
      for (float p : {v.position.x, v.position.y, v.position.z}) {
        EXPECT_GE(p, -0.5f - 1e-4f) << made.name;
        EXPECT_LE(p, 0.5f + 1e-4f) << made.name;
      }
      // Scaling the axes by different amounts changes a normal's length, so the fit must leave it
      // at unit length again.
      EXPECT_NEAR(v.normal.Length(), 1, 1e-3f) << made.name;
    }
  }
}

// Vertices taking the second colour of a two-colour picture.
std::vector<Vec3> SecondColour(const eng::Mesh& m) {
  std::vector<Vec3> out;
  // The match is exact, so it finds only vertices that were given the constant itself, not ones
  // with a nearby coordinate.
  for (const auto& v : m.vertices)
    if (v.uv == content::kSecondColourUv) out.push_back(v.position);
  return out;
}

TEST(Meshes, TheSkullLooksOutOfItsFrontWithDarkEyesNoseAndTeeth) {
  const eng::Mesh m = content::SkullMesh(1);
  const std::vector<Vec3> dark = SecondColour(m);
  ASSERT_FALSE(dark.empty());
  // Front is the smallest z. Starting from 0 means bone that never goes below 0 counts as having
  // its front at 0.
  float frontOfBone = 0;
  for (const auto& v : m.vertices)
    if (v.uv == content::kFirstColourUv) frontOfBone = std::min(frontOfBone, v.position.z);
  int left = 0, right = 0;
  for (const Vec3& p : dark) {
    EXPECT_LT(p.z, 0) << "the features are on the face, toward -z";
    // Each test adds 0 or 1. Dark vertices within 0.1 of the middle or at y 0 and below count for
    // neither eye, so the nose and teeth can't stand in for one there.
    left += p.x < -0.1f && p.y > 0;
    right += p.x > 0.1f && p.y > 0;
  }
  EXPECT_GT(left, 0) << "a left eye";
  EXPECT_GT(right, 0) << "a right eye";
  // Something dark reaches the front of the bone, so the face shows from the camera.
  EXPECT_LE(std::min_element(dark.begin(), dark.end(), [](Vec3 a, Vec3 b) { return a.z < b.z; })->z,
            frontOfBone + 0.02f);
}

TEST(Meshes, TheCrownHasFivePointsRisingFromItsBand) {
  const float height = 0.55f;
  const eng::Mesh m = content::CrownMesh(0.5f, height);
  // Rim corners near the top, grouped by their angle around the crown.
  std::set<int> points;
  // Each corner goes to the nearest fifth of a turn. At -72 degrees the quotient is -1, plus 5
  // gives 4; at 0 degrees it is 5, and the remainder makes that 0. Adding 5 first keeps the
  // remainder from going negative.
  for (const auto& v : m.vertices)
    if (v.uv == content::kFirstColourUv && v.position.y > 0.95f * height && v.position.y <= 1.01f * height &&
        std::hypot(v.position.x, v.position.z) > 0.3f)
      points.insert(static_cast<int>(std::lround(std::atan2(v.position.z, v.position.x) / (2 * eng::kPi / 5) + 5)) % 5);
  EXPECT_EQ(points.size(), 5u);
  int lowRim = 0;
  // For a height of 0.55 this looks for rim vertices between 0.165 and 0.33.
  for (const auto& v : m.vertices)
    lowRim += v.uv == content::kFirstColourUv && v.position.y > 0.3f * height && v.position.y < 0.6f * height;
  EXPECT_GT(lowRim, 0) << "the rim dips between the points";
  EXPECT_FALSE(SecondColour(m).empty()) << "gems";
}

TEST(Meshes, TheHazardBarsSpikesStickOutAboveAndBelowTheBar) {
  const Vec3 bar = dropline::tuning::kObstacleSize;
  const eng::Mesh m = content::HazardBarMesh(bar, 5, 0.2f);
  int up = 0, down = 0;
  for (const auto& v : m.vertices) {
    up += v.position.y > 0.5f * bar.y + 0.15f;
    down += v.position.y < -0.5f * bar.y - 0.15f;
  }
  // At least, not exactly, because a tip may be stored once for each face that meets there.
  EXPECT_GE(up, 5);
  EXPECT_GE(down, 5);
  // The bar's faces span several stripes of the texture across; the spikes sit on the dark quarter.
  float uMin = 1e9f, uMax = -1e9f;
  // Vertices within the bar's height and at v 0.25 or more count as the bar; those beyond its
  // height are spikes and must stay under 0.25. A spike's foot on the bar, with v below 0.25,
  // matches neither branch. If no vertex counts as the bar, the range stays negative and the last
  // check fails.
  for (const auto& v : m.vertices)
    if (std::fabs(v.position.y) <= 0.5f * bar.y + 1e-4f && v.uv.y >= 0.25f) {
      uMin = std::min(uMin, v.uv.x);
      uMax = std::max(uMax, v.uv.x);
    } else if (std::fabs(v.position.y) > 0.5f * bar.y + 1e-4f) {
      EXPECT_LT(v.uv.y, 0.25f);
    }
  EXPECT_GT(uMax - uMin, 2.5f);
}

}  // namespace
