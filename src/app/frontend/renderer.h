#pragma once
// Draws a scene's render data with OpenGL 3.3 core: sky gradient, lit solids, lines, climber
// figures and particles, then transparent materials back to front. It only reads the scene.
// Buffers and meshes are made once; the steady state allocates nothing per frame.
#include <string>
#include <vector>

#include "app/frontend/frustum.h"
#include "app/frontend/gl.h"
#include "app/frontend/instanced_meshes.h"
#include "app/frontend/mesh_cache.h"
#include "app/frontend/textures.h"
#include "engine/anim/animation.h"
#include "engine/core/game.h"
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
    float depth;            // view distance, for the transparent sort
  };
  using LineVertex = LitVertex;  // lines use the lit shader, with the meshes' layout
  struct ParticleVertex {
    float p[3], corner[2], color[4], shape, additive;
  };

  void Collect(eng::Game& game);
  void AddMesh(const eng::Object& o, const eng::MeshRenderer& mr);
  void AddFigure(const eng::Object& o, const eng::MeshRenderer& mr, const eng::AnimationController* anim, double now);
  void AddLine(const eng::LineRenderer& lr);
  void AddParticles(const eng::ParticleEffect& fx, const eng::Object& o, double now);
  void DrawItems(const std::vector<Item>& items);
  // Moves the untextured round meshes out of `items` (keeping both orders) into instances.
  void TakeRoundInstances(std::vector<Item>& items);

  TextureCache* textures_ = nullptr;
  MeshCache meshes_;
  GLuint litProgram_ = 0, skyProgram_ = 0, particleProgram_ = 0;
  bool compiled_ = false;
  GLuint meshVao_[2] = {0, 0}, meshVbo_[2] = {0, 0}, meshEbo_[2] = {0, 0};
  GLsizei meshCount_[2] = {0, 0};
  GLuint lineVao_ = 0, lineVbo_ = 0, particleVao_ = 0, particleVbo_ = 0, skyVao_ = 0;
  size_t lineCapacity_ = 0, particleCapacity_ = 0;

  // Uniform locations of the lit program.
  struct {
    GLint model, viewProj, normalMat, shapeScale, capsuleExtra, uv, color, emission, ambient, lightDir, useTex, unlit,
        tex;
  } lit_{};
  struct {
    GLint top, bottom;
  } sky_{};
  struct {
    GLint viewProj, right, up;
  } part_{};

  InstancedMeshes rounds_;
  std::vector<MeshInstance> roundInstances_;
  Frustum frustum_;  // this frame's; items wholly outside it are not collected
  std::vector<Item> opaque_, transparent_;
  std::vector<LineVertex> lineVerts_;
  std::vector<ParticleVertex> particleVerts_;
  Mat4 view_, viewProj_;
  eng::Vec3 camPos_, camRight_, camUp_, camForward_;
};

}  // namespace dropline
