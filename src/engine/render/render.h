#pragma once
// Render data: plain values that the renderer reads. Nothing here draws.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace eng {

struct Texture {
  std::string name;
  int width = 0, height = 0;
  // width × height × 4, row 0 at the top. Pixels costly to make are made when first drawn (a
  // headless game never draws them): the renderer asks Pixels(), which makes them into rgba.
  mutable std::vector<uint8_t> rgba;
  mutable std::function<std::vector<uint8_t>()> make;
  const std::vector<uint8_t>& Pixels() const {
    if (make) {
      rgba = make();
      make = nullptr;
    }
    return rgba;
  }
};

// A named image: either a region of a texture made in code, or a picture file on disk.
struct Sprite {
  std::string name;
  Texture* texture = nullptr;
  std::string file;
  Color tint{1, 1, 1, 1};
  // Nine-slice: this many texture pixels at each edge keep their shape when the sprite is
  // stretched; 0 stretches the whole picture.
  int border = 0;
};

class Material {
 public:
  std::string name;
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  Texture* mainTexture = nullptr;
  Vec2 mainTextureOffset{};
  Vec2 mainTextureScale{1, 1};
  bool transparent = false;
  bool unlit = false;

  // Colour properties by name: "_Color" is the main colour, "_EmissionColor" the emission.
  void SetColor(std::string_view property, Color c) {
    if (property == "_EmissionColor") emission = c;
    else if (property == "_Color") color = c;
  }
  Color GetColor(std::string_view property) const { return property == "_EmissionColor" ? emission : color; }
};

// A triangle mesh made in code: corners counter-clockwise seen from outside, one texture
// coordinate each (u across, v up, as on a box face).
struct Mesh {
  struct Vertex {
    Vec3 position, normal;
    Vec2 uv;
  };
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three a triangle, into `vertices`
};

enum class Shape { Box, Capsule, Sphere, Mesh };

// A lit solid: box of full extents `size`, capsule of diameter size.x and height size.y,
// sphere of diameter size.x, or `mesh` scaled by `size`, in the object's own frame.
class MeshRenderer : public Cloneable<MeshRenderer> {
 public:
  Shape shape = Shape::Box;
  Vec3 size{1, 1, 1};
  Material* material = nullptr;
  const Mesh* mesh = nullptr;  // for Shape::Mesh
};

// A two-point line in world coordinates.
class LineRenderer : public Cloneable<LineRenderer> {
 public:
  std::array<Vec3, 2> points{};
  float width = 0.1f;
  Material* material = nullptr;
  int PositionCount() const { return static_cast<int>(points.size()); }
  void SetPosition(int index, Vec3 p) {
    if (index >= 0 && index < PositionCount()) points[static_cast<size_t>(index)] = p;
  }
};

enum class EffectKind { Fire, Confetti, Celebration, Stars, Sparkle, Sparks, Burst };

// A particle effect; the renderer draws its particles from the play time.
class ParticleEffect : public Cloneable<ParticleEffect> {
 public:
  EffectKind kind = EffectKind::Sparkle;
  Color color{1, 1, 1, 1};
  float duration = 2;
  bool loop = true;
  float radius = 1;
  int particles = 40;

  // Playing effects continue undisturbed.
  void Play(bool withChildren = true);
  void Stop();
  bool IsPlaying() const;
  double StartTime() const { return startTime_; }
  int PlayCount() const { return playCount_; }

 private:
  static void PlayDescendants(Object& o);
  bool playing_ = false;
  double startTime_ = 0;
  int playCount_ = 0;
};

class Camera : public Cloneable<Camera> {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  // Added to the view by the renderer only (a shake): the transform, and whatever follows it, never sees it.
  Vec3 viewShake{};
};

}  // namespace eng
