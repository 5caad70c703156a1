#pragma once
// Draws a scene's render data with OpenGL 3.3 core: sky gradient, lit solids, lines, jointed
// figures and particles, then transparent materials back to front. It only reads the scene.
// Buffers and meshes are made once; the steady state allocates nothing per frame.
#include <span>
#include <string>
#include <vector>

#include "app/render/frustum.h"
#include "app/render/gl.h"
#include "app/render/instanced_meshes.h"
#include "app/render/mesh_cache.h"
#include "app/render/textures.h"
#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/render/figure.h"
#include "engine/render/render.h"

namespace dropline {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  // Builds the meshes and buffers.
  void Init(TextureCache& textures);
  // Compiles the shaders, once; false (with a reason) when the GL context cannot. Apart from
  // Init because a first frame under an opaque menu draws no scene and need not wait for them.
  bool Compile(std::string& error);
  // Draws the game's current scene into the bound framebuffer of the given pixel size; nothing
  // before Compile has succeeded.
  void Draw(eng::Game& game, int width, int height);

  // Switches of the lit shader's variants.
  static constexpr int kTextured = 1, kVertexLight = 2;

 private:
  struct Item {
    Mat4 model;
    float normal[9];
    float shapeScale[3];
    float capsuleExtra;
    eng::Color color, emission;
    const eng::Texture* texture;
    float uv[4];
    bool unlit;
    int mesh;               // 0 box, 1 round (sphere or capsule)
    const GpuMesh* custom;  // a mesh made in code, instead of the built-in shape
    int lineFirst;          // >= 0: a line quad in the line buffer instead of a mesh
    bool flat;              // every triangle's corners share one normal: lit per corner
    float depth;            // view distance, for the transparent sort
  };
  using LineVertex = LitVertex;  // lines use the lit shader, with the meshes' layout
  struct ParticleVertex {
    float p[3], corner[2], color[4], shape, additive;
  };

  // The steps of a frame's drawing, in order.
  void SetView(const eng::Scene& scene, int width, int height);
  void Collect(eng::Game& game);
  // Sorts the solids near to far; true when the first fills the view (no clear is needed).
  bool OrderSolids();
  void UploadLines();
  void DrawSolids(const eng::Scene& scene, bool covered);
  void DrawSky(const eng::Scene& scene);
  void DrawTransparent();
  void DrawParticles();

  void AddMesh(const eng::Object& o, const eng::MeshRenderer& mr);
  void AddFigure(const eng::Object& o, const eng::FigureLook& look, double now);
  void AddLine(const eng::LineRenderer& lr);
  void AddParticles(const eng::ParticleEffect& fx, const eng::Object& o, double now);
  void DrawItems(std::span<const Item> items);
  // A textured box whose every face the sampler magnifies on screen: level 0 alone draws it.
  bool Magnified(const Item& it) const;
  // The first opaque box among `items` that fills the whole view, so nothing behind it shows;
  // items.size() when none does.
  size_t CoveringSolid(std::span<const Item> items) const;
  // Moves the untextured round meshes out of `items` (keeping both orders) into instances.
  void TakeRoundInstances(std::vector<Item>& items);
  // Width in pixels of a round item at its depth.
  float OnScreenDiameter(const Item& it) const;

  TextureCache* textures_ = nullptr;
  MeshCache meshes_;
  // One variant of the lit program, with its uniform locations.
  struct LitProgram {
    GLuint program = 0;
    bool tried = false;
    GLint model, viewProj, normalMat, shapeScale, capsuleExtra, uv, color, emission, ambient, lightDir, unlit, tex;
  };
  // The variant, linked on first use; null (with the reason) when the context refuses it.
  const LitProgram* Lit(int variant, std::string& error);
  void UseLit(const LitProgram& lit);

  GLuint skyProgram_ = 0, particleProgram_ = 0;
  bool compiled_ = false;
  GLuint levelZero_ = 0;  // a sampler without mip levels
  int viewW_ = 0, viewH_ = 0;
  // Box, round, and a coarser round for the small ones: at kCoarseMaxPixels across, its 12 sides
  // stray from a circle by under a third of a pixel.
  static constexpr int kCoarseSegments = 12;
  static constexpr float kCoarseMaxPixels = 16;
  GLuint meshVao_[3] = {0, 0, 0}, meshVbo_[3] = {0, 0, 0}, meshEbo_[3] = {0, 0, 0};
  GLsizei meshCount_[3] = {0, 0, 0};
  GLuint lineVao_ = 0, lineVbo_ = 0, particleVao_ = 0, particleVbo_ = 0, skyVao_ = 0;
  size_t lineCapacity_ = 0, particleCapacity_ = 0;

  LitProgram lit_[4];
  float ambient_[3] = {0, 0, 0}, lightDir_[3] = {0, -1, 0};  // this frame's, set on each variant used
  struct {
    GLint top, bottom;
  } sky_{};
  struct {
    GLint viewProj, right, up;
  } part_{};

  InstancedMeshes rounds_, coarseRounds_;
  std::vector<MeshInstance> roundInstances_, coarseInstances_;
  float focalPixels_ = 1;  // pixels across per unit of width at unit depth, this frame
  Frustum frustum_;        // this frame's; items wholly outside it are not collected
  std::vector<Item> opaque_, transparent_;
  std::vector<LineVertex> lineVerts_;
  std::vector<ParticleVertex> particleVerts_;
  Mat4 view_, viewProj_;
  eng::Vec3 camPos_, camRight_, camUp_, camForward_;
};

}  // namespace dropline
