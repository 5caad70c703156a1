#pragma once
// One instanced draw for many copies of a mesh that differ only in pose, size and colour: the
// climbers' heads, bodies and limbs are dozens of untextured round meshes a frame, which one
// call draws where a call each would cost the GL driver most of a frame's time.
#include <string>
#include <vector>

#include "app/render/gl.h"

namespace dropline {

// Per-instance values, in the order of the shader's instance attributes.
struct MeshInstance {
  float model[16];  // column-major
  float normal[9];
  float shapeScale[3];
  float capsuleExtra;
  float unlit;  // 0 or 1
  float color[4];
  float emission[3];
};

class InstancedMeshes {
 public:
  InstancedMeshes() = default;
  InstancedMeshes(const InstancedMeshes&) = delete;
  InstancedMeshes& operator=(const InstancedMeshes&) = delete;
  ~InstancedMeshes();

  // Draws the mesh in vertexBuffer/indexBuffer (the lit vertex layout); false with a reason when
  // the shader does not build.
  bool Init(GLuint vertexBuffer, GLuint indexBuffer, GLsizei indexCount, std::string& error);
  // Lighting uniforms as the lit program has them; call with the instances in drawing order.
  void Draw(const std::vector<MeshInstance>& instances, const float viewProj[16], const float ambient[3],
            const float lightDir[3]);

 private:
  GLuint program_ = 0, vao_ = 0, instanceBuffer_ = 0;
  GLsizei indexCount_ = 0;
  size_t capacity_ = 0;
  GLint viewProj_ = -1, ambient_ = -1, lightDir_ = -1;
};

}  // namespace dropline
