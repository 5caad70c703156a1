#pragma once
// GL buffers for meshes made in code, uploaded on first use and kept for the run; the lit
// vertex layout that they share with the built-in shapes and the line quads.
#include <unordered_map>

#include "app/render/gl.h"
#include "engine/render/render.h"

namespace dropline {

// A vertex of the lit shader. `side` pulls a round mesh's halves apart into a capsule.
struct LitVertex {
  float p[3], n[3], uv[2], side;
};

// Points the bound vertex array's attributes 0 to 3 at LitVertex fields.
void LitVertexLayout();

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;  // indices
  bool flat = false;  // every triangle's corners share one normal
};

// True when each triangle's three corners carry the same normal, so lighting the corners lights
// every pixel of it alike.
bool FlatShaded(const eng::Mesh& mesh);

class MeshCache {
 public:
  MeshCache() = default;
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;
  ~MeshCache();

  // Null for a null or empty mesh, or one whose indices point past its vertices.
  const GpuMesh* Get(const eng::Mesh* mesh);

 private:
  std::unordered_map<const eng::Mesh*, GpuMesh> meshes_;
};

}  // namespace dropline
