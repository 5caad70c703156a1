/*
 * Turns engine meshes into GL buffers, one vertex array per mesh address. Get returns a stored
 * entry or validates the indices, converts the vertices to LitVertex, uploads both buffers and
 * notes whether the mesh is flat shaded. The cache owns the GL objects and deletes them in its
 * destructor, so the GL context must still be current then.
 */
#include "app/render/mesh_cache.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dropline {

namespace {
void FloatAttrib(GLuint index, GLint count, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}
}  // namespace

void LitVertexLayout() {
  const GLsizei st = sizeof(LitVertex);
  FloatAttrib(0, 3, st, offsetof(LitVertex, p));
  FloatAttrib(1, 3, st, offsetof(LitVertex, n));
  FloatAttrib(2, 2, st, offsetof(LitVertex, uv));
  FloatAttrib(3, 1, st, offsetof(LitVertex, side));
}

bool FlatShaded(const eng::Mesh& mesh) {
  const size_t n = mesh.vertices.size();
  // Leftover indices that make no whole triangle are ignored. Normals are compared exactly, so
  // even a rounding difference makes the mesh count as smooth.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= n || b >= n || c >= n) return false;
    const eng::Vec3 na = mesh.vertices[a].normal, nb = mesh.vertices[b].normal, nc = mesh.vertices[c].normal;
    if (!(na.x == nb.x && na.y == nb.y && na.z == nb.z && na.x == nc.x && na.y == nc.y && na.z == nc.z)) return false;
  }
  return true;
}

MeshCache::~MeshCache() {
  for (auto& [m, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
}

const GpuMesh* MeshCache::Get(const eng::Mesh* mesh) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  auto it = meshes_.find(mesh);
  // A count of 0 marks a mesh rejected earlier, which is refused again without another scan of its
  // indices.
  if (it != meshes_.end()) return it->second.count > 0 ? &it->second : nullptr;
  // The entry is made before the index check so that a rejection is remembered too. Later
  // insertions do not move map elements, so returned pointers stay valid for the cache's life.
  GpuMesh& g = meshes_[mesh];
  const size_t n = mesh->vertices.size();
  // A bad index would read past the buffer on the GPU: such a mesh is not drawn.
  if (std::any_of(mesh->indices.begin(), mesh->indices.end(), [n](uint32_t i) { return i >= n; })) return nullptr;
  std::vector<LitVertex> v;
  v.reserve(n);
  for (const eng::Mesh::Vertex& x : mesh->vertices)
    v.push_back(
        {{x.position.x, x.position.y, x.position.z}, {x.normal.x, x.normal.y, x.normal.z}, {x.uv.x, x.uv.y}, 0});
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LitVertex)), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  // Needs both g.vao and g.vbo bound, since the attribute pointers are recorded from those
  // bindings.
  LitVertexLayout();
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(mesh->indices.size());
  g.flat = FlatShaded(*mesh);
  return &g;
}

}  // namespace dropline
