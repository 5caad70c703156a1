/*
 * Draws a batch of one mesh's copies with a single instanced call, each copy taking its pose,
 * scale, capsule stretch and colour from a per-instance buffer. Init must succeed first: it links
 * the program and records in one vertex array both the borrowed mesh buffers and the instance
 * buffer owned here. Draw then refills the instance buffer, sets the shared camera and light
 * uniforms and issues the call. The attribute locations in the shader, the Attrib calls and the
 * MeshInstance fields have to change together.
 */
#include "app/render/instanced_meshes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "app/render/renderer.h"
#include "app/render/shader_program.h"

namespace dropline {

namespace {

// The lit shader's sums, with the per-item uniforms read from instance attributes instead.
constexpr const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in float a_side;
layout(location = 4) in mat4 i_model;
layout(location = 8) in mat3 i_normalMat;
layout(location = 11) in vec3 i_shapeScale;
layout(location = 12) in vec2 i_extraUnlit;
layout(location = 13) in vec4 i_color;
layout(location = 14) in vec3 i_emission;
uniform mat4 u_viewProj;
out vec3 v_normal;
flat out vec4 v_color;
flat out vec3 v_emission;
flat out float v_unlit;
void main() {
  vec3 p = a_pos * i_shapeScale + vec3(0.0, a_side * i_extraUnlit.x, 0.0);
  v_normal = i_normalMat * (a_normal / i_shapeScale);
  v_color = i_color;
  v_emission = i_emission;
  v_unlit = i_extraUnlit.y;
  gl_Position = u_viewProj * i_model * vec4(p, 1.0);
}
)";

// Interpolation shortens normals, hence the normalize per pixel. Emission is added to lit and
// unlit instances alike.
constexpr const char* kFs = R"(#version 330 core
in vec3 v_normal;
flat in vec4 v_color;
flat in vec3 v_emission;
flat in float v_unlit;
uniform vec3 u_ambient;
uniform vec3 u_lightDir;
out vec4 o_color;
void main() {
  vec3 rgb = v_color.rgb;
  if (v_unlit < 0.5) {
    vec3 n = normalize(v_normal);
    float d = max(dot(n, -u_lightDir), 0.0);
    rgb = v_color.rgb * (u_ambient + vec3(0.75, 0.74, 0.7) * d);
  }
  o_color = vec4(rgb + v_emission, v_color.a);
}
)";

// Divisor 0 advances the attribute per vertex, 1 per instance. The pointer captures whichever
// GL_ARRAY_BUFFER is bound at the time of the call.
void Attrib(GLuint index, GLint count, GLsizei stride, size_t offset, GLuint divisor) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  glVertexAttribDivisor(index, divisor);
}

}  // namespace

// The mesh's vertex and index buffers are not deleted here, as Init only borrows them. GL ignores
// the zero names left when Init never ran.
InstancedMeshes::~InstancedMeshes() {
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &instanceBuffer_);
}

bool InstancedMeshes::Init(GLuint vertexBuffer, GLuint indexBuffer, GLsizei indexCount, std::string& error) {
  program_ = LinkShaderProgram(kVs, kFs, error);
  if (!program_) {
    error = "instanced " + error;
    return false;
  }
  viewProj_ = glGetUniformLocation(program_, "u_viewProj");
  ambient_ = glGetUniformLocation(program_, "u_ambient");
  lightDir_ = glGetUniformLocation(program_, "u_lightDir");
  indexCount_ = indexCount;

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  const auto vs = static_cast<GLsizei>(sizeof(LitVertex));
  Attrib(0, 3, vs, offsetof(LitVertex, p), 0);
  Attrib(1, 3, vs, offsetof(LitVertex, n), 0);
  Attrib(3, 1, vs, offsetof(LitVertex, side), 0);
  // The element buffer binding is stored in the vertex array, so it has to be made while vao_ is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  // From here the attributes read the instance buffer; the mesh attributes above keep the vertex
  // buffer they captured.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto is = static_cast<GLsizei>(sizeof(MeshInstance));
  // A matrix attribute takes one location per column: model fills 4 to 7 at byte offsets 0, 16, 32
  // and 48, and normal fills 8 to 10.
  for (GLuint c = 0; c < 4; ++c) Attrib(4 + c, 4, is, offsetof(MeshInstance, model) + c * 4 * sizeof(float), 1);
  for (GLuint c = 0; c < 3; ++c) Attrib(8 + c, 3, is, offsetof(MeshInstance, normal) + c * 3 * sizeof(float), 1);
  Attrib(11, 3, is, offsetof(MeshInstance, shapeScale), 1);
  Attrib(12, 2, is, offsetof(MeshInstance, capsuleExtra), 1);  // capsuleExtra, unlit
  Attrib(13, 4, is, offsetof(MeshInstance, color), 1);
  Attrib(14, 3, is, offsetof(MeshInstance, emission), 1);
  glBindVertexArray(0);
  return true;
}

void InstancedMeshes::Draw(const std::vector<MeshInstance>& instances, const float viewProj[16], const float ambient[3],
                           const float lightDir[3]) {
  if (instances.empty() || !program_) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (instances.size() > capacity_) {
    // Doubling spares a reallocation for each small rise: 20 instances reserve 64 slots, 70
    // reserve 140. The buffer name stays the same, so the attribute pointers remain valid.
    capacity_ = std::max<size_t>(instances.size() * 2, 64);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(MeshInstance)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                  instances.data());
  // glUniform calls act on the program in use, so this comes before them.
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProj);
  glUniform3fv(ambient_, 1, ambient);
  glUniform3fv(lightDir_, 1, lightDir);
  glBindVertexArray(vao_);
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
}

}  // namespace dropline
