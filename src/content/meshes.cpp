#include "content/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace dropline::content {

namespace {

using eng::Mesh;
using eng::Vec2;
using eng::Vec3;

// A flat-shaded convex polygon, turned so that it faces `outward` (corners listed either way).
void Face(Mesh& m, std::vector<Vec3> corners, Vec3 outward, const std::function<Vec2(Vec3, Vec3)>& uv) {
  if (corners.size() < 3) return;
  Vec3 n{};
  for (size_t i = 0; i < corners.size(); ++i) n += eng::Cross(corners[i], corners[(i + 1) % corners.size()]);
  if (n.Length() < 1e-12f) return;
  if (eng::Dot(n, outward) < 0) {
    std::reverse(corners.begin(), corners.end());
    n = -n;
  }
  n = n.Normalized();
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (Vec3 c : corners) m.vertices.push_back({c, n, uv(c, n)});
  for (uint32_t i = 1; i + 1 < corners.size(); ++i) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
}

std::function<Vec2(Vec3, Vec3)> Flat(Vec2 uv) {
  return [uv](Vec3, Vec3) { return uv; };
}

// A convex solid around `centre` from its corners on each face: each face faces away from it.
void Solid(Mesh& m, Vec3 centre, const std::vector<std::vector<Vec3>>& faces,
           const std::function<Vec2(Vec3, Vec3)>& uv) {
  for (const auto& f : faces) {
    Vec3 mid{};
    for (Vec3 c : f) mid += c;
    Face(m, f, mid / static_cast<float>(f.size()) - centre, uv);
  }
}

// A box of half-extents `h` around `c`, edges cut by `b` (0 for a plain box).
void BevelBox(Mesh& m, Vec3 c, Vec3 h, float b, const std::function<Vec2(Vec3, Vec3)>& uv) {
  b = std::clamp(b, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
  // Corner (sx, sy, sz): the point of it on the face across axis a.
  auto at = [&](int a, float sx, float sy, float sz) {
    Vec3 p{sx * (h.x - b), sy * (h.y - b), sz * (h.z - b)};
    if (a == 0) p.x = sx * h.x;
    if (a == 1) p.y = sy * h.y;
    if (a == 2) p.z = sz * h.z;
    return c + p;
  };
  std::vector<std::vector<Vec3>> faces;
  for (int a = 0; a < 3; ++a)
    for (float s : {-1.0f, 1.0f}) {
      std::vector<Vec3> f;
      for (auto [p, q] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
        float v[3];
        v[a] = s;
        v[(a + 1) % 3] = p;
        v[(a + 2) % 3] = q;
        f.push_back(at(a, v[0], v[1], v[2]));
      }
      faces.push_back(f);
    }
  if (b > 0) {
    // Edges along axis a: between the faces across the other two axes.
    for (int a = 0; a < 3; ++a)
      for (float s1 : {-1.0f, 1.0f})
        for (float s2 : {-1.0f, 1.0f}) {
          const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
          std::vector<Vec3> f;
          for (float e : {-1.0f, 1.0f})
            for (int across : {a1, a2}) {
              float v[3];
              v[a] = e;
              v[a1] = s1;
              v[a2] = s2;
              f.push_back(at(across, v[0], v[1], v[2]));
            }
          std::swap(f[2], f[3]);  // around the quad, not across it
          faces.push_back(f);
        }
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) faces.push_back({at(0, sx, sy, sz), at(1, sx, sy, sz), at(2, sx, sy, sz)});
  }
  Solid(m, c, faces, uv);
}

// A four-sided spike standing on a base of half-widths (hx, hz) at `base`, its tip at base + tip.
// Five corners shared by its faces, their normals rounded like a cone's: a tenth of the
// vertices of flat faces, which matters for a bar drawn two hundred times.
void Spike(Mesh& m, Vec3 base, float hx, float hz, Vec3 tip, Vec2 uv) {
  const Vec3 up = tip.Normalized();
  const Vec3 corners[4] = {base + Vec3{-hx, 0, -hz}, base + Vec3{hx, 0, -hz}, base + Vec3{hx, 0, hz},
                           base + Vec3{-hx, 0, hz}};
  const auto first = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({base + tip, up, uv});
  for (const Vec3& c : corners) m.vertices.push_back({c, ((c - base).Normalized() + up * 0.5f).Normalized(), uv});
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t a = first + 1 + i, b = first + 1 + (i + 1) % 4, t = first;
    const Vec3 face =
        eng::Cross(m.vertices[b].position - m.vertices[a].position, m.vertices[t].position - m.vertices[a].position);
    // Counter-clockwise seen from outside: away from the spike's axis.
    if (eng::Dot(face, (m.vertices[a].position + m.vertices[b].position) * 0.5f - (base + tip * 0.3f)) < 0)
      std::swap(a, b);
    m.indices.insert(m.indices.end(), {a, b, t});
  }
}

// A spike along an arbitrary axis: four faces from a square base at the origin toward `tip`.
void AxisSpike(Mesh& m, Vec3 tip, float halfBase, Vec2 uv) {
  const Vec3 axis = tip.Normalized();
  const Vec3 side = std::fabs(axis.y) < 0.9f ? eng::Cross(axis, {0, 1, 0}).Normalized() : Vec3{1, 0, 0};
  const Vec3 up = eng::Cross(side, axis);
  const Vec3 corners[4] = {side * halfBase, up * halfBase, side * -halfBase, up * -halfBase};
  for (int i = 0; i < 4; ++i) {
    const Vec3 a = corners[i], b = corners[(i + 1) % 4];
    Face(m, {a, b, tip}, (a + b) * 0.5f, Flat(uv));
  }
}

// An ellipsoid of radii `r` around `c`, smooth-shaded.
void Ellipsoid(Mesh& m, Vec3 c, Vec3 r, Vec2 uv, int segments = 16, int rings = 10) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (int i = 0; i <= rings; ++i) {
    const float lat = eng::kPi * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
    for (int j = 0; j <= segments; ++j) {
      const float lon = 2 * eng::kPi * static_cast<float>(j) / static_cast<float>(segments);
      const Vec3 unit{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      const Vec3 n = Vec3{unit.x / r.x, unit.y / r.y, unit.z / r.z}.Normalized();
      m.vertices.push_back({c + Vec3::Scale(unit, r), n, uv});
    }
  }
  const auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      const uint32_t a = base + i * stride + j, b = a + 1, d = a + stride, e = d + 1;
      // Latitude rises with i and longitude turns from +x toward +z: (a, d, b) runs counter-clockwise outside.
      m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
    }
}

}  // namespace

Mesh HazardBarMesh(Vec3 size, int spikesPerRow, float spikeHeight) {
  Mesh m;
  m.name = "HazardBar";
  const Vec3 h = size * 0.5f;
  // Stripes a little over half a unit apart: about three light and three dark across a bar.
  constexpr float kAcross = 1.85f;  // texture widths per unit
  auto stripes = [&](Vec3 p, Vec3 n) {
    const float along = p.y / std::max(size.y, 1e-3f) + 0.5f;  // 0 at the bottom edge
    const float depth = p.z / std::max(size.z, 1e-3f) + 0.5f;
    const float v = 0.3f + 0.65f * (std::fabs(n.y) > 0.5f ? depth : along);
    return Vec2{(std::fabs(n.x) > 0.5f ? p.z : p.x) * kAcross, v};
  };
  BevelBox(m, {}, h, 0, stripes);
  const int n = std::max(1, spikesPerRow);
  const float pitch = size.x / static_cast<float>(n);
  const float hz = std::min(0.35f * size.z, 0.16f);
  const Vec2 dark{0.5f, 0.1f};
  for (int i = 0; i < n; ++i) {
    const float x = -h.x + pitch * (static_cast<float>(i) + 0.5f);
    // Toward the viewer's half of the bar, so the points show against the wall.
    const float z = -h.z + hz + 0.05f;
    Spike(m, {x, h.y, z}, 0.42f * pitch, hz, {0, spikeHeight, 0}, dark);
    Spike(m, {x, -h.y, z}, 0.42f * pitch, hz, {0, -spikeHeight, 0}, dark);
  }
  return m;
}

Mesh SlabMesh(Vec3 size, float bevel) {
  Mesh m;
  m.name = "Slab";
  BevelBox(m, {}, size * 0.5f, bevel, [size](Vec3 p, Vec3) {
    return Vec2{p.x / std::max(size.x, 1e-3f) + 0.5f, p.y / std::max(size.y, 1e-3f) + 0.5f};
  });
  return m;
}

Mesh CrownMesh(float radius, float height) {
  Mesh m;
  m.name = "Crown";
  constexpr int kPoints = 5, kSteps = 4 * kPoints;
  const float band = 0.45f * height, thick = 0.14f * radius, inner = radius - thick;
  // The rim's height around the crown: a point every fifth of the turn, dipping to the band between.
  auto rim = [&](int step) {
    const int phase = step % 4;  // 0 at a point, 2 between two
    const float t = phase <= 2 ? static_cast<float>(phase) / 2 : static_cast<float>(4 - phase) / 2;
    return height - (height - band) * t;
  };
  auto ring = [&](float r, int step, float y) {
    const float a = 2 * eng::kPi * static_cast<float>(step) / kSteps + eng::kPi * 0.5f;
    return Vec3{r * std::cos(a), y, r * std::sin(a)};
  };
  const auto gold = Flat(kFirstColourUv);
  for (int s = 0; s < kSteps; ++s) {
    const int t = s + 1;
    const Vec3 mid = (ring(radius, s, 0) + ring(radius, t, 0)) * 0.5f;
    const Vec3 out{mid.x, 0, mid.z};
    Face(m, {ring(radius, s, 0), ring(radius, t, 0), ring(radius, t, rim(t)), ring(radius, s, rim(s))}, out, gold);
    Face(m, {ring(inner, s, 0), ring(inner, t, 0), ring(inner, t, rim(t)), ring(inner, s, rim(s))}, -out, gold);
    Face(m, {ring(inner, s, rim(s)), ring(inner, t, rim(t)), ring(radius, t, rim(t)), ring(radius, s, rim(s))},
         {0, 1, 0}, gold);
    Face(m, {ring(inner, s, 0), ring(inner, t, 0), ring(radius, t, 0), ring(radius, s, 0)}, {0, -1, 0}, gold);
  }
  for (int p = 0; p < kPoints; ++p) {
    const int step = 4 * p;
    // A ball on every point and a gem on the band below it.
    Ellipsoid(m, ring(radius - 0.5f * thick, step, height + 0.05f * height), Vec3{1, 1, 1} * (0.09f * radius),
              kFirstColourUv, 6, 4);
    Ellipsoid(m, ring(radius, step + 2, 0.5f * band), Vec3{1, 1.3f, 1} * (0.11f * radius), kSecondColourUv, 6, 4);
  }
  return m;
}

Mesh SkullMesh(float size) {
  Mesh m;
  m.name = "Skull";
  const float s = size;
  // Cranium, cheeks and jaw in bone.
  Ellipsoid(m, Vec3{0, 0.12f, 0.02f} * s, Vec3{0.42f, 0.40f, 0.44f} * s, kFirstColourUv, 14, 9);
  BevelBox(m, Vec3{0, -0.2f, -0.06f} * s, Vec3{0.25f, 0.16f, 0.26f} * s, 0.07f * s, Flat(kFirstColourUv));
  // Eyes, nose and teeth stand a hair proud of the bone so they show from the front.
  for (float side : {-1.0f, 1.0f})
    Ellipsoid(m, Vec3{0.16f * side, 0.04f, -0.36f} * s, Vec3{0.12f, 0.11f, 0.07f} * s, kSecondColourUv, 8, 5);
  Face(m, {Vec3{-0.06f, -0.09f, -0.425f} * s, Vec3{0.06f, -0.09f, -0.425f} * s, Vec3{0, -0.18f, -0.42f} * s},
       {0, 0, -1}, Flat(kSecondColourUv));
  for (float x : {-0.13f, -0.045f, 0.045f, 0.13f})
    BevelBox(m, Vec3{x, -0.26f, -0.325f} * s, Vec3{0.012f, 0.07f, 0.01f} * s, 0, Flat(kSecondColourUv));
  return m;
}

Mesh ArrowMesh(float length) {
  Mesh m;
  m.name = "Arrow";
  const float head = 0.45f * length, shaft = length - head;
  BevelBox(m, {0, head + 0.5f * shaft, 0}, Vec3{0.11f, 0.5f * shaft, 0.11f} * 1.0f, 0.02f, Flat(kFirstColourUv));
  Spike(m, {0, head, 0}, 0.28f * length, 0.28f * length, {0, -head, 0}, kFirstColourUv);
  // The head's top, which the spike leaves open.
  const float w = 0.28f * length;
  Face(m, {{-w, head, -w}, {w, head, -w}, {w, head, w}, {-w, head, w}}, {0, 1, 0}, Flat(kFirstColourUv));
  return m;
}

Mesh StarMesh(float radius) {
  Mesh m;
  m.name = "Star";
  for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}})
    AxisSpike(m, axis * radius, 0.14f * radius, kFirstColourUv);
  return m;
}

Vec3 FitToUnitBox(Mesh& mesh) {
  if (mesh.vertices.empty()) return {1, 1, 1};
  Vec3 lo = mesh.vertices[0].position, hi = lo;
  for (const Mesh::Vertex& v : mesh.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  const Vec3 size{std::max(hi.x - lo.x, 1e-4f), std::max(hi.y - lo.y, 1e-4f), std::max(hi.z - lo.z, 1e-4f)};
  const Vec3 mid = (lo + hi) * 0.5f;
  for (Mesh::Vertex& v : mesh.vertices) {
    const Vec3 p = v.position - mid;
    v.position = {p.x / size.x, p.y / size.y, p.z / size.z};
    // The renderer divides normals by its scale; scaling them by the size here undoes that.
    v.normal = Vec3::Scale(v.normal, size).Normalized();
  }
  return size;
}

}  // namespace dropline::content
