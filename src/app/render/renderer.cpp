/*
 * Draws a game's scene with OpenGL, turning its objects into lists of items to draw afresh each
 * frame. Draw first works out the camera, then Collect walks the scene and fills the solid and
 * transparent lists and the line and particle vertices, dropping much of what the camera cannot
 * see. Solids are drawn near to far, with untextured round shapes batched as instances, followed
 * by the sky, the transparent items from far to near, and the particles. The camera vectors,
 * view-projection and light values are members that the later steps read, so the order inside Draw
 * matters. Init has to run before Compile, which hands on the mesh buffers Init made, and Draw
 * does nothing until Compile has succeeded.
 */
#include "app/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/render/draw_kind.h"
#include "app/render/particles.h"
#include "app/render/pose.h"
#include "app/render/screen_cover.h"
#include "app/render/shader_program.h"
#include "app/render/texel_step.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace dropline {

namespace {

// One float vertex attribute of an interleaved buffer.
void FloatAttrib(GLuint index, GLint count, GLsizei stride, size_t offset) {
  // Both calls record into the vertex array bound at the time, and the pointer refers to the
  // buffer then bound to GL_ARRAY_BUFFER, so callers bind both first.
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

using eng::Color;
using eng::Quat;
using eng::Vec3;

// Matrices are column-major: column c, row r sits at m[c * 4 + r]. The product applies b first and
// then a, so Mul(pose, scaling) scales a point before it is turned and moved.
Mat4 Mul(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Columns 0 to 2 become the turned x, y and z axes and column 3 the position. The quaternion is
// normalised first because these formulas give a pure rotation only for unit length, and
// NormalMatrix and the view inverse both depend on that.
Mat4 FromTR(Vec3 p, Quat q) {
  q = q.Normalized();
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Mat4 r;
  r.m[0] = 1 - 2 * (y * y + z * z);
  r.m[1] = 2 * (x * y + w * z);
  r.m[2] = 2 * (x * z - w * y);
  r.m[4] = 2 * (x * y - w * z);
  r.m[5] = 1 - 2 * (x * x + z * z);
  r.m[6] = 2 * (y * z + w * x);
  r.m[8] = 2 * (x * z + w * y);
  r.m[9] = 2 * (y * z - w * x);
  r.m[10] = 1 - 2 * (x * x + y * y);
  r.m[12] = p.x;
  r.m[13] = p.y;
  r.m[14] = p.z;
  return r;
}

// Fills in only the last column, so it counts on a default Mat4 being the identity, as the other
// builders here do.
Mat4 Translation(float x, float y, float z) {
  Mat4 r;
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

// A turn by `deg` degrees that carries axis `from` toward axis `to`.
Mat4 Turn(float deg, int from, int to) {
  // Index from * 5 is a diagonal entry, and from * 4 + to is column `from`, row `to`. With from 1
  // and to 2, a turn of 90 degrees makes the y column (0, 0, 1), so +y lands on +z.
  float a = deg * eng::kDegToRad, c = std::cos(a), s = std::sin(a);
  Mat4 r;
  r.m[from * 5] = c;
  r.m[from * 4 + to] = s;
  r.m[to * 4 + from] = -s;
  r.m[to * 5] = c;
  return r;
}

// A positive angle carries +y toward +z, and so swings something hanging along -y backward to -z.
// That is why AddFigure negates the angles that should go forward.
Mat4 RotX(float deg) { return Turn(deg, 1, 2); }
// A positive angle moves something hanging along -y toward +x, which is outward for a limb on the
// +x side.
Mat4 RotZ(float deg) { return Turn(deg, 0, 1); }

// `fovDeg` is the vertical angle. A point on the near plane comes out at depth -1 and one on the
// far plane at +1 after the divide.
Mat4 Perspective(float fovDeg, float aspect, float nearClip, float farClip) {
  float f = 1.0f / std::tan(fovDeg * eng::kDegToRad * 0.5f);
  Mat4 r;
  r.m[0] = f / aspect;
  r.m[5] = f;
  r.m[10] = (farClip + nearClip) / (nearClip - farClip);
  // Puts the negated eye z into w, so the divide shrinks things with distance. The identity's 1 in
  // m[15] has to be cleared below, or it would be added to that distance.
  r.m[11] = -1;
  r.m[14] = 2 * farClip * nearClip / (nearClip - farClip);
  r.m[15] = 0;
  return r;
}

// Upper 3×3 of a rotation-and-translation matrix, with each column divided by a scale.
void NormalMatrix(const Mat4& m, Vec3 scale, float out[9]) {
  // Dividing the rotation's columns by the scale gives the inverse transpose, which keeps normals
  // at right angles to a stretched surface. With scale (2, 1, 1) an unturned normal (1, 1, 0)
  // becomes (0.5, 1, 0). Its length is left alone, since the lit shader normalises. A scale near
  // zero is replaced by 1e-6 so that nothing is divided by zero.
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = m.m[c * 4 + r] / (std::fabs(s[c]) > 1e-6f ? s[c] : 1e-6f);
}

// What a material gives an item: colour, glow, texture and its placement, and lighting.
template <class Item>
void PaintWith(const eng::Material& mat, Item& it) {
  // The four uv numbers are scale x, scale y, offset x, offset y, the order the shader reads as
  // u_uv.xy and u_uv.zw. Transparency is not copied: the callers use it to choose the list.
  it.color = mat.color;
  it.emission = mat.emission;
  it.texture = mat.mainTexture;
  it.uv[0] = mat.mainTextureScale.x;
  it.uv[1] = mat.mainTextureScale.y;
  it.uv[2] = mat.mainTextureOffset.x;
  it.uv[3] = mat.mainTextureOffset.y;
  it.unlit = mat.unlit;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for items made from objects without a material.
const eng::Material& DefaultMaterial() {
  static const eng::Material m = [] {
    eng::Material d;
    d.color = {0.7f, 0.7f, 0.7f, 1};
    return d;
  }();
  return m;
}

// Everything is lit in world space by one sun and the scene's ambient colour. A flat surface
// (every triangle's corners share one normal) has one light value per triangle, so its variant
// lights the corners and the pixels only multiply; the texture fetch is left out of the variant
// for untextured items. Under a software rasteriser both cut the cost per pixel.
constexpr const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in float a_side;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMat;
uniform vec3 u_shapeScale;
uniform float u_capsuleExtra;
uniform vec4 u_uv;
#ifdef VERTEX_LIGHT
uniform vec3 u_ambient;
uniform vec3 u_lightDir;
uniform int u_unlit;
out vec3 v_light;
#else
out vec3 v_normal;
#endif
out vec2 v_uv;
void main() {
  vec3 p = a_pos * u_shapeScale + vec3(0.0, a_side * u_capsuleExtra, 0.0);
  vec3 normal = u_normalMat * (a_normal / u_shapeScale);
#ifdef VERTEX_LIGHT
  float d = max(dot(normalize(normal), -u_lightDir), 0.0);
  v_light = u_unlit == 1 ? vec3(1.0) : u_ambient + vec3(0.75, 0.74, 0.7) * d;
#else
  v_normal = normal;
#endif
  vec2 t = a_uv * u_uv.xy + u_uv.zw;
  v_uv = vec2(t.x, 1.0 - t.y);  // texture rows run top down
  gl_Position = u_viewProj * u_model * vec4(p, 1.0);
}
)";

// Emission is added after the lighting, so it shows in full on a dark side, and lighting leaves
// alpha alone. The light colour (0.75, 0.74, 0.7) is repeated from the vertex shader and has to
// match it, because a flat item may be drawn by either variant.
constexpr const char* kLitFs = R"(#version 330 core
#ifdef VERTEX_LIGHT
in vec3 v_light;
#else
in vec3 v_normal;
uniform vec3 u_ambient;
uniform vec3 u_lightDir;
uniform int u_unlit;
#endif
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec4 base = u_color;
#ifdef TEXTURED
  base *= texture(u_tex, v_uv);
#endif
#ifdef VERTEX_LIGHT
  vec3 rgb = base.rgb * v_light;
#else
  vec3 rgb = base.rgb;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    float d = max(dot(n, -u_lightDir), 0.0);
    rgb = base.rgb * (u_ambient + vec3(0.75, 0.74, 0.7) * d);
  }
#endif
  o_color = vec4(rgb + u_emission, base.a);
}
)";

// The shader with its variant's switches after the version line.
std::string WithDefines(const char* source, int variant) {
  // The switches go in after the first newline because GLSL wants #version ahead of any other
  // code. With both bits set, the two defines become the second and third lines.
  std::string s = source;
  std::string defines;
  if (variant & SceneRenderer::kTextured) defines += "#define TEXTURED\n";
  if (variant & SceneRenderer::kVertexLight) defines += "#define VERTEX_LIGHT\n";
  s.insert(s.find('\n') + 1, defines);
  return s;
}

// Makes one triangle from the vertex number alone, with corners (-1, -1), (3, -1) and (-1, 3),
// which covers the whole view without a vertex buffer. v_y is 0 at the bottom edge and 1 at the
// top edge; the 2 at the last corner lies off screen.
constexpr const char* kSkyVs = R"(#version 330 core
out float v_y;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_y = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

// The smoothstep flattens the fade near the top and bottom edges, so most of the colour change
// happens around mid-height.
constexpr const char* kSkyFs = R"(#version 330 core
in float v_y;
uniform vec3 u_top;
uniform vec3 u_bottom;
out vec4 o_color;
void main() { o_color = vec4(mix(u_bottom, u_top, smoothstep(0.0, 1.0, v_y)), 1.0); }
)";

// The corners arrive already placed in the world by AddParticles, so no model matrix is needed.
// a_corner runs from -1 to 1 across the quad and gives the pixel shader its distance from the
// middle. The shape is flat because it picks a branch and must not be blended between corners.
constexpr const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_shape;
layout(location = 4) in float a_additive;
uniform mat4 u_viewProj;
out vec2 v_corner;
out vec4 v_color;
flat out float v_shape;
out float v_additive;
void main() {
  v_corner = a_corner;
  v_color = a_color;
  v_shape = a_shape;
  v_additive = a_additive;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// Premultiplied output: additive particles write no coverage, so they brighten what is behind.
constexpr const char* kParticleFs = R"(#version 330 core
in vec2 v_corner;
in vec4 v_color;
flat in float v_shape;
in float v_additive;
out vec4 o_color;
void main() {
  float a;
  if (v_shape < 0.5) {
    float r2 = dot(v_corner, v_corner);
    a = r2 >= 1.0 ? 0.0 : (1.0 - r2) * (1.0 - r2);
  } else if (v_shape < 1.5) {
    a = 1.0;
  } else {
    vec2 q = sqrt(abs(v_corner));
    a = 1.0 - smoothstep(0.75, 1.0, q.x + q.y);
  }
  a *= v_color.a;
  if (a <= 0.003) discard;
  o_color = vec4(v_color.rgb * a, a * (1.0 - v_additive));
}
)";

using MeshVertex = LitVertex;

// Keeps triangles counter-clockwise seen from outside, whatever order they were listed in.
void AddTriangle(std::vector<MeshVertex>& v, std::vector<unsigned>& idx, unsigned a, unsigned b, unsigned c) {
  // The three normals added together stand in for the outward direction, which the winding is then
  // checked against.
  Vec3 pa{v[a].p[0], v[a].p[1], v[a].p[2]}, pb{v[b].p[0], v[b].p[1], v[b].p[2]}, pc{v[c].p[0], v[c].p[1], v[c].p[2]};
  Vec3 n{v[a].n[0] + v[b].n[0] + v[c].n[0], v[a].n[1] + v[b].n[1] + v[c].n[1], v[a].n[2] + v[b].n[2] + v[c].n[2]};
  // The capsule's two equator rings sit at one place; lift the upper one for the test.
  pa.y += v[a].side * 0.25f;
  pb.y += v[b].side * 0.25f;
  pc.y += v[c].side * 0.25f;
  Vec3 face = eng::Cross(pb - pa, pc - pa);
  // A triangle with next to no area has no facing to test, so it is left out. Such slivers can
  // arise at a round's poles, where a ring shrinks to a point.
  if (face.Length() < 1e-9f) return;
  // The face normal points against the outward direction, so the order was clockwise; swapping two
  // corners turns it round. Back-face culling relies on this.
  if (eng::Dot(face, n) < 0) std::swap(b, c);
  idx.insert(idx.end(), {a, b, c});
}

// Makes a unit cube centred on the origin with four vertices of its own for each face, 24 in all,
// so each face keeps one normal and a full 0 to 1 texture square. The side value is 0, so the
// capsule stretch leaves it alone. Magnified repeats this face table, and the two must stay the
// same.
void BuildBox(std::vector<MeshVertex>& v, std::vector<unsigned>& idx) {
  // Each face: outward normal, and the axes that run right and up on it seen from outside.
  const Vec3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  for (const auto& f : faces) {
    auto base = static_cast<unsigned>(v.size());
    for (int k = 0; k < 4; ++k) {
      // The corners go round the face: (0, 0), (1, 0), (1, 1), (0, 1). On the -z face, k = 2 gives
      // position (0.5, 0.5, -0.5) with texture coordinate (1, 1).
      float su = (k == 1 || k == 2) ? 1.f : 0.f, sv = (k >= 2) ? 1.f : 0.f;
      Vec3 p = f[0] * 0.5f + f[1] * (su - 0.5f) + f[2] * (sv - 0.5f);
      v.push_back({{p.x, p.y, p.z}, {f[0].x, f[0].y, f[0].z}, {su, sv}, 0});
    }
    AddTriangle(v, idx, base, base + 1, base + 2);
    AddTriangle(v, idx, base, base + 2, base + 3);
  }
}

// A sphere of diameter 1 whose upper and lower halves the vertex shader can pull apart into a
// capsule; the duplicated equator ring becomes the cylinder wall.
void BuildRound(std::vector<MeshVertex>& v, std::vector<unsigned>& idx, int segments, int halfRings) {
  // Rings run from the top pole down to the equator with side 1, then from the equator to the
  // bottom pole with side -1. With 7 half rings that makes 16 rings, of which the eighth and ninth
  // are both the equator.
  std::vector<std::pair<float, float>> rings;  // latitude angle, side
  for (int r = 0; r <= halfRings; ++r) rings.push_back({eng::kPi * 0.5f * (1 - static_cast<float>(r) / halfRings), 1});
  for (int r = 0; r <= halfRings; ++r) rings.push_back({-eng::kPi * 0.5f * static_cast<float>(r) / halfRings, -1});
  for (size_t r = 0; r < rings.size(); ++r) {
    float lat = rings[r].first, y = std::sin(lat) * 0.5f, rad = std::cos(lat) * 0.5f;
    // The last column repeats the first one's position with u = 1. Without it the final strip
    // would run from u = 19/20 back to 0 and squeeze the whole texture in backwards.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * eng::kPi * static_cast<float>(s) / segments;
      Vec3 p{std::cos(a) * rad, y, std::sin(a) * rad};
      Vec3 n = (p * 2.0f).Normalized();
      if (n.Length() < 0.5f) n = {0, rings[r].second, 0};
      v.push_back({{p.x, p.y, p.z},
                   {n.x, n.y, n.z},
                   {static_cast<float>(s) / segments, static_cast<float>(rings.size() - 1 - r) / (rings.size() - 1)},
                   rings[r].second});
    }
  }
  const unsigned stride = segments + 1;
  for (unsigned r = 0; r + 1 < rings.size(); ++r)
    for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
      // a and b lie on one ring, c and d just below them on the next. Between the two equator
      // rings these quads have no height until the shader moves the halves apart. The winding
      // given here does not matter, as AddTriangle settles it.
      unsigned a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      AddTriangle(v, idx, a, c, b);
      AddTriangle(v, idx, b, c, d);
    }
}

}  // namespace

// Needs the GL context that made these objects to be current. The round mesh buffers lent to
// rounds_ and coarseRounds_ in Compile are deleted here too, so neither may draw afterwards. A
// program that failed to link is 0, which GL ignores.
SceneRenderer::~SceneRenderer() {
  for (const LitProgram& l : lit_) glDeleteProgram(l.program);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(particleProgram_);
  glDeleteVertexArrays(3, meshVao_);
  glDeleteBuffers(3, meshVbo_);
  glDeleteBuffers(3, meshEbo_);
  GLuint vaos[3] = {lineVao_, particleVao_, skyVao_}, vbos[2] = {lineVbo_, particleVbo_};
  glDeleteVertexArrays(3, vaos);
  glDeleteBuffers(2, vbos);
  if (levelZero_) glDeleteSamplers(1, &levelZero_);
}

// Links a variant the first time it is asked for and returns null if that failed. `tried` makes a
// failure final: later calls return null at once and leave `error` untouched. The returned pointer
// is into lit_, so DrawItems can compare pointers to see whether the program changes.
const SceneRenderer::LitProgram* SceneRenderer::Lit(int variant, std::string& error) {
  LitProgram& l = lit_[variant & 3];
  if (!l.tried) {
    l.tried = true;
    l.program = LinkShaderProgram(WithDefines(kLitVs, variant).c_str(), WithDefines(kLitFs, variant).c_str(), error);
    // A uniform that a variant does not use gets location -1, for example u_tex without TEXTURED.
    // GL ignores writes to -1, so the drawing code can set the same uniforms for any variant.
    auto U = [&l](const char* n) { return glGetUniformLocation(l.program, n); };
    if (l.program) {
      l.model = U("u_model");
      l.viewProj = U("u_viewProj");
      l.normalMat = U("u_normalMat");
      l.shapeScale = U("u_shapeScale");
      l.capsuleExtra = U("u_capsuleExtra");
      l.uv = U("u_uv");
      l.color = U("u_color");
      l.emission = U("u_emission");
      l.ambient = U("u_ambient");
      l.lightDir = U("u_lightDir");
      l.unlit = U("u_unlit");
      l.tex = U("u_tex");
    }
  }
  return l.program ? &l : nullptr;
}

// Uniform values belong to a program, so the camera and light have to be sent again whenever
// another variant is bound. The sampler reads texture unit 0, the unit DrawSolids makes active.
void SceneRenderer::UseLit(const LitProgram& l) {
  glUseProgram(l.program);
  glUniformMatrix4fv(l.viewProj, 1, GL_FALSE, viewProj_.m);
  glUniform3fv(l.ambient, 1, ambient_);
  glUniform3fv(l.lightDir, 1, lightDir_);
  glUniform1i(l.tex, 0);
}

// Needs a current GL context. It builds mesh 0 as the box, mesh 1 as the fine round and mesh 2 as
// a coarser round for small instances; Item::mesh and Compile use these numbers.
void SceneRenderer::Init(TextureCache& textures) {
  textures_ = &textures;
  glGenVertexArrays(3, meshVao_);
  glGenBuffers(3, meshVbo_);
  glGenBuffers(3, meshEbo_);
  for (int m = 0; m < 3; ++m) {
    std::vector<MeshVertex> v;
    std::vector<unsigned> idx;
    if (m == 0) BuildBox(v, idx);
    else if (m == 1) BuildRound(v, idx, 20, 7);
    else BuildRound(v, idx, kCoarseSegments, 4);
    // The vertex array is bound first because it remembers the index buffer binding and the
    // attribute pointers set below. Both buffers must be bound before LitVertexLayout runs.
    glBindVertexArray(meshVao_[m]);
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_[m]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshEbo_[m]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)), idx.data(),
                 GL_STATIC_DRAW);
    meshCount_[m] = static_cast<GLsizei>(idx.size());
    LitVertexLayout();
  }

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  // Lines use the same vertex layout as the meshes, so they go through the same lit shader. Their
  // buffer gets its storage later, in UploadLines.
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  LitVertexLayout();

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  {
    const GLsizei st = sizeof(ParticleVertex);
    FloatAttrib(0, 3, st, offsetof(ParticleVertex, p));
    FloatAttrib(1, 2, st, offsetof(ParticleVertex, corner));
    FloatAttrib(2, 4, st, offsetof(ParticleVertex, color));
    FloatAttrib(3, 1, st, offsetof(ParticleVertex, shape));
    FloatAttrib(4, 1, st, offsetof(ParticleVertex, additive));
  }
  // The sky shader reads no attributes, but a core profile context still needs a vertex array
  // bound to draw.
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(0);

  // Collect clears these lists without giving up their memory, so a typical frame allocates
  // little. A particle takes six vertices, so the last line makes room for 1024 of them.
  opaque_.reserve(1024);
  transparent_.reserve(256);
  lineVerts_.reserve(64);
  particleVerts_.reserve(6 * 1024);
}

// Call after Init, whose mesh buffers and index counts are passed on at the end. Once it has
// succeeded, further calls return true without doing anything.
bool SceneRenderer::Compile(std::string& error) {
  if (compiled_) return true;
  skyProgram_ = LinkShaderProgram(kSkyVs, kSkyFs, error);
  particleProgram_ = LinkShaderProgram(kParticleVs, kParticleFs, error);
  // The full variant proves the lit shader on this context; the others are made when first drawn.
  if (!Lit(kTextured, error) || !skyProgram_ || !particleProgram_) return false;

  auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  sky_ = {U(skyProgram_, "u_top"), U(skyProgram_, "u_bottom")};
  // The view-projection is the only uniform the particle shader has; the other two places get -1,
  // GL's value for no such uniform.
  part_ = {U(particleProgram_, "u_viewProj"), -1, -1};
  // While bound, a sampler overrides the texture's own filter and wrap settings. This one has a
  // minifying filter without mipmaps, so only the full-size level is read. DrawItems binds it for
  // the boxes Magnified accepts.
  glGenSamplers(1, &levelZero_);
  glSamplerParameteri(levelZero_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(levelZero_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(levelZero_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(levelZero_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // The coarse batch is set up only if the fine one worked, and Draw stays idle unless both did.
  compiled_ = rounds_.Init(meshVbo_[1], meshEbo_[1], meshCount_[1], error) &&
              coarseRounds_.Init(meshVbo_[2], meshEbo_[2], meshCount_[2], error);
  return compiled_;
}

// Turns one mesh component into an item, or into nothing if it is out of view. It relies on the
// camera and frustum that SetView stored for this frame.
void SceneRenderer::AddMesh(const eng::Object& o, const eng::MeshRenderer& mr) {
  const eng::Transform& tf = o.transform();
  Vec3 pos = tf.Position(), scale = tf.LossyScale();
  Vec3 size = mr.size;
  // Skip what lies wholly behind the camera (a bounding sphere against the view direction).
  Vec3 extent = Vec3::Scale(size, scale);
  // Half the diagonal of the scaled size encloses the box at any rotation. A 2 by 2 by 1 box has a
  // diagonal of 3 and so a radius of 1.5; at depth -2 it lies wholly behind the camera, at depth
  // -1 it may still reach in front.
  float radius = 0.5f * extent.Length();
  Vec3 rel = pos - camPos_;
  float depth = eng::Dot(rel, camForward_);
  if (depth + radius < 0 || TooNearToDraw(depth, radius) || !frustum_.SphereVisible(pos, radius)) return;

  const eng::Material& mat = mr.material ? *mr.material : DefaultMaterial();
  Item it{};
  // The pose is kept apart from the scale because NormalMatrix needs unscaled columns to divide.
  const Mat4 pose = FromTR(pos, tf.Rotation());
  Mat4 scaling;
  scaling.m[0] = scale.x;
  scaling.m[5] = scale.y;
  scaling.m[10] = scale.z;
  it.model = Mul(pose, scaling);
  NormalMatrix(pose, scale, it.normal);
  if (mr.shape == eng::Shape::Mesh) {
    // A custom mesh that cannot be had is skipped for this frame, and nothing is drawn in its
    // place.
    it.custom = meshes_.Get(mr.mesh);
    if (!it.custom) return;
    it.flat = it.custom->flat;
    it.shapeScale[0] = size.x;
    it.shapeScale[1] = size.y;
    it.shapeScale[2] = size.z;
  } else if (mr.shape == eng::Shape::Box) {
    it.mesh = 0;
    // Each box face has one normal, so lighting its corners gives the same result as lighting its
    // pixels, at less cost.
    it.flat = true;
    it.shapeScale[0] = size.x;
    it.shapeScale[1] = size.y;
    it.shapeScale[2] = size.z;
    it.capsuleExtra = 0;
  } else {
    it.mesh = 1;
    // Round shapes take their diameter from size.x alone. The extra is how far each half moves
    // from the middle: diameter 1 and height 2 give 0.5 up and 0.5 down, 2 in all. A capsule lower
    // than it is wide gets 0 and stays a sphere.
    float d = size.x;
    it.shapeScale[0] = it.shapeScale[1] = it.shapeScale[2] = d;
    it.capsuleExtra = mr.shape == eng::Shape::Capsule ? std::max(0.0f, (size.y - d) * 0.5f) : 0;
  }
  PaintWith(mat, it);
  // -1 marks an item that is not a line; 0 would not do, as it is a valid first vertex.
  it.lineFirst = -1;
  it.depth = depth;
  (mat.transparent ? transparent_ : opaque_).push_back(it);
}

// Builds the figure from round parts along a chain of joints: root, pelvis, then torso, head and
// arms on the leaning body, and the legs on the pelvis itself. PoseFor supplies the angles from
// the animation state and the time spent in it.
void SceneRenderer::AddFigure(const eng::Object& o, const eng::FigureLook& look, double now) {
  const eng::Transform& tf = o.transform();
  const eng::Material& mat = look.material ? *look.material : DefaultMaterial();
  // Part sizes and offsets are all fractions of H, which follows only the vertical scale. A figure
  // with no height is left out.
  float H = look.height * std::fabs(tf.LossyScale().y) * 0.9f;
  if (H <= 1e-4f) return;
  // Lifted, tumbled and with limbs spread, a figure stays within twice its height of its root.
  if (!frustum_.SphereVisible(tf.Position(), 2 * H)) return;
  const eng::AnimationController* anim = look.pose.Get();
  // A disabled controller counts as none, which gives the hanging pose and no flash.
  if (anim && !anim->Enabled()) anim = nullptr;
  // The subtraction is done in double and only the small difference becomes a float, so the pose
  // still moves smoothly after a long running time.
  Pose p = anim ? PoseFor(MoveFor(look.moves, anim->State()), static_cast<float>(now - anim->StateStart()),
                          anim->GetBool(look.slideFlag))
                : PoseFor(Move::Hang, 0, false);
  const bool flash = anim && anim->GetBool(look.flashFlag);

  // Read from right to left: the body tumbles about its root, is lifted by the hop, and is then
  // placed in the world. The other way round, the hop would turn along with the tumble.
  const Mat4 root = Mul(Mul(FromTR(tf.Position(), tf.Rotation()), Translation(0, p.lift * H, 0)), RotX(p.tumble));
  const Mat4 pelvis = Mul(root, Translation(0, -0.05f * H, 0));
  // The negative angle tips the top of the body toward -z, away from the wall. The legs hang from
  // `pelvis` and not from `body`, so leaning back does not pull the feet off the wall.
  const Mat4 body = Mul(pelvis, RotX(-p.lean));
  const Color skin = look.skin, legs = look.legs;
  // The parts all share the root's depth, so the figure is sorted as one thing and its parts are
  // judged from one distance when choosing the coarse round.
  const float depth = eng::Dot(tf.Position() - camPos_, camForward_);
  if (TooNearToDraw(depth, H)) return;

  // Adds one round part centred on `m`; `length` includes the rounded ends, so a length equal to
  // the diameter makes a ball. `m` holds no scale, hence the scale of 1 for the normals. A flash
  // replaces the material's emission for the whole figure.
  auto part = [&](const Mat4& m, float diameter, float length, Color c) {
    Item it{};
    it.model = m;
    NormalMatrix(m, {1, 1, 1}, it.normal);
    it.shapeScale[0] = it.shapeScale[1] = it.shapeScale[2] = diameter;
    it.capsuleExtra = std::max(0.0f, (length - diameter) * 0.5f);
    it.color = c;
    it.emission = flash ? look.flashEmission : mat.emission;
    it.texture = nullptr;
    it.uv[0] = it.uv[1] = 1;
    it.unlit = mat.unlit;
    it.mesh = 1;
    it.lineFirst = -1;
    it.depth = depth;
    (mat.transparent ? transparent_ : opaque_).push_back(it);
  };
  // A limb hangs from its joint; `angle` swings it forward and up, `spread` out to the side.
  auto limb = [&](const Mat4& joint, float spread, float angle, float length, float diameter, Color c) {
    // The swing about x is applied first and the spread about z after it. With angle 90 a limb
    // hanging along -y ends up pointing along +z, at the wall.
    Mat4 m = Mul(Mul(joint, RotZ(spread)), RotX(-angle));
    part(Mul(m, Translation(0, -length * 0.5f, 0)), diameter, length, c);
    // Returns the far end of the limb with its rotation kept, so a shin hung from it follows the
    // thigh.
    return Mul(m, Translation(0, -length, 0));
  };

  // The torso reaches from the pelvis to 0.44 H. The head is a ball centred at 0.54 H that starts
  // at 0.43 H, so the two overlap slightly and leave no gap.
  part(Mul(body, Translation(0, 0.22f * H, 0)), 0.26f * H, 0.44f * H, mat.color);
  part(Mul(body, Translation(0, 0.54f * H, 0)), 0.22f * H, 0.22f * H, skin);
  // The arm on the -x side gets the negated spread, so a positive armSpread moves both arms
  // outward.
  limb(Mul(body, Translation(-0.16f * H, 0.38f * H, 0)), -p.armSpread, p.armL, 0.36f * H, 0.085f * H, mat.color);
  limb(Mul(body, Translation(0.16f * H, 0.38f * H, 0)), p.armSpread, p.armR, 0.36f * H, 0.085f * H, mat.color);
  const float thigh = 0.25f * H, shin = 0.26f * H, legD = 0.11f * H;
  Mat4 kneeL = limb(Mul(pelvis, Translation(-0.075f * H, 0, 0)), -4, p.hipL, thigh, legD, legs);
  Mat4 kneeR = limb(Mul(pelvis, Translation(0.075f * H, 0, 0)), 4, p.hipR, thigh, legD, legs);
  // A negative angle folds the shin back from the thigh's direction. In the hanging pose, hip 75
  // and knee 30 leave the shin 45 degrees forward of straight down.
  limb(kneeL, 0, -p.kneeL, shin, legD * 0.9f, legs);
  limb(kneeR, 0, -p.kneeR, shin, legD * 0.9f, legs);
}

// Makes a flat strip between the first two points, turned to face the camera. The points are used
// as world positions, so the item keeps its default model matrix. A line of almost no length is
// skipped, since it has no direction to build a width from.
void SceneRenderer::AddLine(const eng::LineRenderer& lr) {
  Vec3 a = lr.points[0], b = lr.points[1];
  Vec3 along = b - a;
  if (along.Length() < 1e-6f) return;
  Vec3 mid = (a + b) * 0.5f;
  if (!frustum_.SphereVisible(mid, along.Length() * 0.5f + lr.width)) return;
  Vec3 toCam = (camPos_ - mid).Normalized();
  // The width runs at right angles to both the line and the view toward it. When the line points
  // straight at the camera there is no such direction, and the camera's right axis is used.
  Vec3 side = eng::Cross(along, toCam).Normalized();
  if (side.Length() < 0.5f) side = camRight_;
  side = side * (lr.width * 0.5f);
  // The item stores an index, not a pointer, because lineVerts_ may move in memory as it grows and
  // is uploaded only after collecting ends.
  const auto first = static_cast<int>(lineVerts_.size());
  auto put = [&](Vec3 p, float u, float v) {
    lineVerts_.push_back({{p.x, p.y, p.z}, {toCam.x, toCam.y, toCam.z}, {u, v}, 0});
  };
  // Texture u runs along the line, as a stretched line texture does.
  put(a - side, 0, 0);
  put(a + side, 0, 1);
  put(b - side, 1, 0);
  put(b + side, 1, 1);

  const eng::Material& mat = lr.material ? *lr.material : DefaultMaterial();
  Item it{};
  NormalMatrix(Mat4{}, {1, 1, 1}, it.normal);
  it.shapeScale[0] = it.shapeScale[1] = it.shapeScale[2] = 1;
  PaintWith(mat, it);
  it.lineFirst = first;
  it.flat = true;  // its four corners face the camera alike
  it.depth = eng::Dot(mid - camPos_, camForward_);
  (mat.transparent ? transparent_ : opaque_).push_back(it);
}

// Works out each particle from its index and the time since the effect began, so nothing about
// single particles is kept here between frames.
void SceneRenderer::AddParticles(const eng::ParticleEffect& fx, const eng::Object& o, double now) {
  if (!fx.IsPlaying()) return;
  ParticleSpec spec{fx.kind, fx.color, fx.duration, fx.loop, fx.radius};
  const float t = static_cast<float>(now - fx.StartTime());
  const Vec3 origin = o.transform().Position();
  const float additive = DrawnAdditively(fx.kind) ? 1.0f : 0.0f;
  // A negative count draws nothing, and the cap holds one effect to 2000 particles, or 12000
  // vertices.
  const int count = std::clamp(fx.particles, 0, 2000);
  // Two triangles for each square, written out in full because particles are drawn without an
  // index buffer.
  static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  Particle part;
  for (int i = 0; i < count; ++i) {
    if (!ParticleAt(spec, i, t, part) || part.size <= 0) continue;
    Vec3 c = origin + part.offset;
    float h = part.size * 0.5f;
    for (const auto& k : kCorners) {
      // Spreading the corners along the camera's own axes keeps the square facing the view. A size
      // of 0.4 puts each corner 0.2 along both axes from the centre.
      Vec3 p = c + camRight_ * (k[0] * h) + camUp_ * (k[1] * h);
      particleVerts_.push_back({{p.x, p.y, p.z},
                                {k[0], k[1]},
                                {part.color.r, part.color.g, part.color.b, part.color.a},
                                static_cast<float>(part.shape),
                                additive});
    }
  }
}

// Must come after SetView, because the Add methods cull, measure depth and build camera-facing
// quads from this frame's camera.
void SceneRenderer::Collect(eng::Game& game) {
  opaque_.clear();
  transparent_.clear();
  lineVerts_.clear();
  particleVerts_.clear();
  const double now = game.Time();
  for (const auto& up : game.scene().Objects()) {
    const eng::Object& o = *up;
    if (o.Destroyed() || !o.ActiveInHierarchy()) continue;
    // An object is drawn as at most one figure or mesh; with several enabled of a kind, the last
    // one found counts. Lines and particle effects are added as they are met, however many there
    // are.
    const eng::MeshRenderer* mesh = nullptr;
    const eng::FigureLook* figure = nullptr;
    for (const auto& c : o.Components()) {
      if (!c->Enabled()) continue;
      const eng::Component* comp = c.get();
      if (auto* m = eng::As<eng::MeshRenderer>(comp)) mesh = m;
      else if (auto* f = eng::As<eng::FigureLook>(comp)) figure = f;
      else if (auto* l = eng::As<eng::LineRenderer>(comp)) AddLine(*l);
      else if (auto* fx = eng::As<eng::ParticleEffect>(comp)) AddParticles(*fx, o, now);
    }
    // The pointers are followed without a check, so DrawKindOf may answer Figure or Solid only
    // when the matching one was found.
    switch (DrawKindOf(mesh, figure)) {
      case DrawKind::Figure: AddFigure(o, *figure, now); break;
      case DrawKind::Solid: AddMesh(o, *mesh); break;
      case DrawKind::None: break;
    }
  }
}

// Draws items in the order given and binds a program, vertex array or texture only when it differs
// from the last. The tracking starts afresh in each call, so it does not depend on what other
// drawing left bound. Callers leave face culling on and texture unit 0 active.
void SceneRenderer::DrawItems(std::span<const Item> items) {
  GLuint boundVao = 0;
  GLuint boundTex = ~0u, boundSampler = 0;
  const LitProgram* used = nullptr;
  for (const Item& it : items) {
    const GLuint tex = textures_->Get(it.texture);
    std::string error;
    // The variant follows what the item needs: a texture fetch only if there is a texture, corner
    // lighting only if its surface is flat.
    const LitProgram* lit = Lit((tex ? kTextured : 0) | (it.flat ? kVertexLight : 0), error);
    if (!lit && it.flat) lit = Lit(tex ? kTextured : 0, error);  // lit per pixel: the same on a flat face
    if (!lit) continue;
    if (lit != used) {
      UseLit(*lit);
      used = lit;
    }
    const LitProgram& lit_ = *lit;
    // A line's `first` is tested before the mesh number, because a line item leaves that number
    // unset.
    GLuint vao = it.lineFirst >= 0 ? lineVao_ : it.custom ? it.custom->vao : meshVao_[it.mesh];
    if (vao != boundVao) {
      glBindVertexArray(vao);
      boundVao = vao;
    }
    glUniformMatrix4fv(lit_.model, 1, GL_FALSE, it.model.m);
    glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, it.normal);
    glUniform3fv(lit_.shapeScale, 1, it.shapeScale);
    glUniform1f(lit_.capsuleExtra, it.capsuleExtra);
    glUniform4fv(lit_.uv, 1, it.uv);
    glUniform4f(lit_.color, it.color.r, it.color.g, it.color.b, it.color.a);
    glUniform3f(lit_.emission, it.emission.r, it.emission.g, it.emission.b);
    glUniform1i(lit_.unlit, it.unlit ? 1 : 0);
    if (tex && tex != boundTex) {
      glBindTexture(GL_TEXTURE_2D, tex);
      boundTex = tex;
    }
    if (tex) {
      // Sampler 0 hands filtering back to the texture's own settings. Untextured items skip this,
      // as their shader reads no texture.
      const GLuint sampler = Magnified(it) ? levelZero_ : 0;
      if (sampler != boundSampler) glBindSampler(0, sampler);
      boundSampler = sampler;
    }
    if (it.lineFirst >= 0) {
      // Which way a line's strip winds depends on how the line runs across the view, so culling
      // could hide it. It goes back on for the items that follow.
      glDisable(GL_CULL_FACE);
      glDrawArrays(GL_TRIANGLE_STRIP, it.lineFirst, 4);
      glEnable(GL_CULL_FACE);
    } else {
      glDrawElements(GL_TRIANGLES, it.custom ? it.custom->count : meshCount_[it.mesh], GL_UNSIGNED_INT, nullptr);
    }
  }
  if (boundSampler) glBindSampler(0, 0);  // the UI's textures keep their own filters
}

// Says whether a textured box is seen so close that no visible part of it packs a full texel into
// a pixel step. The smaller mipmap levels are then not needed, and reading the full-size level
// alone will do. Anything uncertain gives false, which keeps the texture's normal filtering.
bool SceneRenderer::Magnified(const Item& it) const {
  if (it.mesh != 0 || it.custom || it.lineFirst >= 0 || !it.texture) return false;  // only the box's faces are known
  const ScreenView view{camPos_,
                        camRight_,
                        camUp_,
                        camForward_,
                        focalPixels_,
                        0.5f * static_cast<float>(viewW_),
                        0.5f * static_cast<float>(viewH_)};
  auto world = [&](Vec3 local, float w) {  // a box-local point (w 1) or direction (w 0), in the world
    // The item's size is applied before the model matrix, as in the vertex shader, so these faces
    // lie where the drawn ones do.
    const float p[3] = {local.x * it.shapeScale[0], local.y * it.shapeScale[1], local.z * it.shapeScale[2]};
    const float* m = it.model.m;
    return Vec3{m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12] * w,
                m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13] * w,
                m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14] * w};
  };
  // The faces as the box mesh lays them out: outward normal, then the axes u and v run along.
  const Vec3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  // Under one texel per pixel step, with room for the rasteriser's differences over a pixel.
  constexpr float kMostTexelsPerPixel = 0.95f;
  for (const auto& f : faces) {
    const Vec3 u = world(f[1], 0), v = world(f[2], 0), out = world(f[0] * 0.5f, 0);
    const float lu = u.Length(), lv = v.Length();
    Vec3 n = eng::Cross(u, v);
    // A box squashed flat has a face with no area and so no usable plane or texel density.
    if (lu < 1e-6f || lv < 1e-6f || n.Length() < 1e-9f) return false;
    n = n * (1 / n.Length());
    // The cross product need not point outward: on the -z face, x cross y gives +z. It is compared
    // with the direction from the box's centre to the face and turned round if they disagree.
    if (eng::Dot(n, out) < 0) n = -n;
    // The last two values are texels per world unit along u and v. A texture 256 wide, repeated
    // twice over a face 4 units long, gives 256 * 2 / 4 = 128.
    const TexturedFace face{world(f[0] * 0.5f, 1),
                            n,
                            u * (1 / lu),
                            v * (1 / lv),
                            static_cast<float>(it.texture->width) * std::abs(it.uv[0]) / lu,
                            static_cast<float>(it.texture->height) * std::abs(it.uv[1]) / lv};
    // Written as a negated comparison so that a result that is not a number also counts as too
    // many texels.
    if (!(MaxTexelsPerPixel(view, face) <= kMostTexelsPerPixel)) return false;
  }
  return true;
}

// Estimates an item's width in pixels from its diameter, leaving out a capsule's extra length. At
// a height of 1080 and a 60 degree view, focalPixels_ is about 935, so a ball of diameter 1 at
// depth 10 is about 94 pixels wide. A depth at or below zero is raised to 0.001, which gives a
// huge width and so the fine mesh.
float SceneRenderer::OnScreenDiameter(const Item& it) const {
  float axis = 0;  // the model's largest scale
  for (int c = 0; c < 3; ++c)
    axis =
        std::max(axis, std::sqrt(it.model.m[c * 4] * it.model.m[c * 4] + it.model.m[c * 4 + 1] * it.model.m[c * 4 + 1] +
                                 it.model.m[c * 4 + 2] * it.model.m[c * 4 + 2]));
  return it.shapeScale[0] * axis * focalPixels_ / std::max(it.depth, 1e-3f);
}

// Moves untextured round items out of the list into two instance batches and closes the gaps,
// keeping the rest in order. Textured ones stay because an instance carries no texture. Only
// solids go through here: transparent items must keep their place in the far to near order.
void SceneRenderer::TakeRoundInstances(std::vector<Item>& items) {
  roundInstances_.clear();
  coarseInstances_.clear();
  auto kept = items.begin();
  for (const Item& it : items) {
    if (it.mesh != 1 || it.custom || it.lineFirst >= 0 || textures_->Get(it.texture) != 0) {
      *kept++ = it;
      continue;
    }
    MeshInstance m;
    std::copy(std::begin(it.model.m), std::end(it.model.m), m.model);
    std::copy(std::begin(it.normal), std::end(it.normal), m.normal);
    std::copy(std::begin(it.shapeScale), std::end(it.shapeScale), m.shapeScale);
    m.capsuleExtra = it.capsuleExtra;
    m.unlit = it.unlit ? 1.0f : 0.0f;
    const float color[4] = {it.color.r, it.color.g, it.color.b, it.color.a};
    std::copy(std::begin(color), std::end(color), m.color);
    m.emission[0] = it.emission.r;
    m.emission[1] = it.emission.g;
    m.emission[2] = it.emission.b;
    (OnScreenDiameter(it) <= kCoarseMaxPixels ? coarseInstances_ : roundInstances_).push_back(m);
  }
  // The kept items were moved to the front as the loop went, so the tail holds leftovers.
  items.erase(kept, items.end());
}

// Returns the index of the first box that fills the whole view, or the list's size if there is
// none. It projects the eight corners and lets CoversScreen judge them.
size_t SceneRenderer::CoveringSolid(std::span<const Item> items) const {
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.mesh != 0 || it.custom || it.lineFirst >= 0) continue;  // only the box is known convex
    const Mat4 clip = Mul(viewProj_, it.model);
    std::array<ClipPoint, 8> corners{};
    // The three bits of k choose the sign on each axis: k = 5 gives +x, -y, +z.
    for (int k = 0; k < 8; ++k) {
      const float p[3] = {((k & 1) ? 0.5f : -0.5f) * it.shapeScale[0], ((k & 2) ? 0.5f : -0.5f) * it.shapeScale[1],
                          ((k & 4) ? 0.5f : -0.5f) * it.shapeScale[2]};
      float c[4];
      for (int r = 0; r < 4; ++r)
        c[r] = clip.m[r] * p[0] + clip.m[4 + r] * p[1] + clip.m[8 + r] * p[2] + clip.m[12 + r];
      corners[static_cast<size_t>(k)] = {c[0], c[1], c[2], c[3]};
    }
    if (CoversScreen(corners)) return i;
  }
  return items.size();
}

// The steps depend on each other: SetView gives Collect its camera, Collect fills the lists that
// OrderSolids sorts, and UploadLines has to come before any line item is drawn.
void SceneRenderer::Draw(eng::Game& game, int width, int height) {
  if (width <= 0 || height <= 0 || !compiled_) return;
  eng::Scene& scene = game.scene();
  SetView(scene, width, height);
  Collect(game);
  glViewport(0, 0, width, height);
  const bool covered = OrderSolids();
  UploadLines();
  DrawSolids(scene, covered);
  // The sky goes in after the solids, at the far plane, so only pixels they left uncovered shade;
  // behind a solid that fills the view it would shade none, and its depth tests still cost.
  glDisable(GL_CULL_FACE);
  // From here on, drawing still tests against the solids' depth but does not change it, so
  // transparent items and particles cannot hide one another.
  glDepthMask(GL_FALSE);
  if (!covered) DrawSky(scene);
  DrawTransparent();
  DrawParticles();

  // Leaves GL in a plain state for whatever draws next. Depth writing has to be on again in any
  // case, because glClear in the next frame's OrderSolids clears depth only while the mask allows
  // it.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Camera: the scene's main camera object, else a view of the origin from behind.
void SceneRenderer::SetView(const eng::Scene& scene, int width, int height) {
  // These values hold when there is no main camera; one without a Camera component still gives its
  // position and rotation but keeps the default lens.
  float fov = 60, nearClip = 0.3f, farClip = 1000;
  Vec3 camPos{0, 0, -10};
  Quat camRot{};
  if (eng::Object* co = scene.mainCamera.Get()) {
    if (auto* c = co->Get<eng::Camera>()) {
      fov = c->fieldOfView;
      nearClip = c->nearClip;
      farClip = c->farClip;
    }
    camPos = co->transform().Position();
    camRot = co->transform().Rotation();
    // The shake is added to this local copy, so the camera object itself does not move.
    if (auto* c = co->Get<eng::Camera>()) camPos = camPos + c->viewShake;  // view only
  }
  camPos_ = camPos;
  camRight_ = camRot.Right();
  camUp_ = camRot.Up();
  camForward_ = camRot.Forward();
  // World to eye: the inverse camera pose, then z flipped because GL looks down -z.
  Mat4 camWorld = FromTR(camPos, camRot);
  // A pure rotation is inverted by swapping rows and columns, and the translation is then the
  // negated position turned by that inverse. This would be wrong if the camera matrix held a
  // scale, which FromTR never puts in.
  Mat4 inv;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) inv.m[c * 4 + r] = camWorld.m[r * 4 + c];
  Vec3 t{-(inv.m[0] * camPos.x + inv.m[4] * camPos.y + inv.m[8] * camPos.z),
         -(inv.m[1] * camPos.x + inv.m[5] * camPos.y + inv.m[9] * camPos.z),
         -(inv.m[2] * camPos.x + inv.m[6] * camPos.y + inv.m[10] * camPos.z)};
  inv.m[12] = t.x;
  inv.m[13] = t.y;
  inv.m[14] = t.z;
  // A point 10 units ahead of the camera gets eye z -10. Flipping one axis also mirrors the
  // winding of triangles, which DrawSolids makes up for with GL_CW.
  Mat4 flip;
  flip.m[10] = -1;
  view_ = Mul(flip, inv);
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  viewW_ = width, viewH_ = height;
  // The size in pixels of something 1 unit tall at depth 1; dividing by the depth gives its size
  // elsewhere.
  focalPixels_ = 0.5f * static_cast<float>(height) / std::tan(fov * eng::kDegToRad * 0.5f);
  // The near distance is kept at 0.01 or more, because at 0 the projection would give all points
  // the same depth.
  viewProj_ = Mul(Perspective(fov, aspect, std::max(0.01f, nearClip), farClip), view_);
  frustum_ = Frustum::FromViewProj(viewProj_.m);
}

// Sorts the solids and prepares the frame's background. It returns true if a box covers the view,
// and then nothing has been cleared and DrawSolids must draw that box first.
bool SceneRenderer::OrderSolids() {
  // Near to far, so hidden fragments fail the depth test before they are shaded.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  // Comes before the search below because it removes items, which would shift the index found.
  TakeRoundInstances(opaque_);
  // A solid that fills the view writes every pixel's colour and depth: drawn first, it stands in
  // for the clear, which under a software rasteriser costs as much as a shaded layer.
  const size_t cover = CoveringSolid(opaque_);
  if (cover < opaque_.size()) {
    // Brings the covering solid to the front and moves those before it back by one, still near to
    // far: A B C D with cover 2 becomes C A B D.
    std::rotate(opaque_.begin(), opaque_.begin() + static_cast<std::ptrdiff_t>(cover),
                opaque_.begin() + static_cast<std::ptrdiff_t>(cover) + 1);
    return true;
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return false;
}

// Line quads go up in one buffer; the buffer grows rarely and is reused.
void SceneRenderer::UploadLines() {
  // Capacity is counted in vertices and doubles what is needed: 100 vertices allocate room for
  // 200. The buffer keeps its name when it grows, so the pointers recorded in lineVao_ stay valid.
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  if (lineVerts_.size() > lineCapacity_) {
    lineCapacity_ = std::max<size_t>(lineVerts_.size() * 2, 64);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_ * sizeof(LineVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  if (!lineVerts_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lineVerts_.size() * sizeof(LineVertex)),
                    lineVerts_.data());
}

// `covered`: the first solid fills the view and is drawn first, in place of the clear.
void SceneRenderer::DrawSolids(const eng::Scene& scene, bool covered) {
  // Sets the depth, culling and light state in full, since Draw switches depth testing and culling
  // off at its end.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes are counter-clockwise seen from outside; the z flip of the view mirrors them.
  glFrontFace(GL_CW);
  const Color amb = scene.environment.ambient;
  // The direction in which the light travels, downward; the shaders negate it to get the direction
  // toward the sun.
  const Vec3 light = Vec3{0.35f, -0.8f, 0.55f}.Normalized();
  // Stored before anything is drawn, because UseLit and both round batches read these.
  // DrawTransparent uses the same values later in the frame.
  ambient_[0] = amb.r, ambient_[1] = amb.g, ambient_[2] = amb.b;
  lightDir_[0] = light.x, lightDir_[1] = light.y, lightDir_[2] = light.z;
  glActiveTexture(GL_TEXTURE0);
  std::span<const Item> solids = opaque_;
  if (covered) {
    // Without a clear the depth buffer still holds old values, so a normal test could reject parts
    // of the covering box. Passing always is enough here: a convex box with its back faces culled
    // has only one layer at each pixel.
    glDepthFunc(GL_ALWAYS);
    DrawItems(solids.first(1));
    glDepthFunc(GL_LESS);
    solids = solids.subspan(1);
  }
  DrawItems(solids);
  rounds_.Draw(roundInstances_, viewProj_.m, ambient_, lightDir_);
  coarseRounds_.Draw(coarseInstances_, viewProj_.m, ambient_, lightDir_);
}

// The sky material's colour at the top fading to its emission (or a lighter colour).
void SceneRenderer::DrawSky(const eng::Scene& scene) {
  // These two colours are used when the scene has no sky material.
  Color top{0.45f, 0.7f, 0.95f, 1}, bottom{0.85f, 0.92f, 1.0f, 1};
  if (const eng::Material* sky = scene.environment.sky) {
    top = sky->color;
    const Color e = sky->emission;
    // A black emission means no bottom colour was given. The top colour is then moved 55 percent
    // of the way to white: a channel of 0.2 becomes 0.2 + 0.8 * 0.55 = 0.64.
    if (e.r + e.g + e.b > 0.001f) bottom = e;
    else bottom = {top.r + (1 - top.r) * 0.55f, top.g + (1 - top.g) * 0.55f, top.b + (1 - top.b) * 0.55f, 1};
  }
  // The sky lies at depth 1, the same value the clear wrote, so GL_LESS would reject it
  // everywhere. It is put back afterwards for the transparent items.
  glDepthFunc(GL_LEQUAL);
  glUseProgram(skyProgram_);
  glUniform3f(sky_.top, top.r, top.g, top.b);
  glUniform3f(sky_.bottom, bottom.r, bottom.g, bottom.b);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
}

// Transparent materials back to front, blended, without writing depth.
void SceneRenderer::DrawTransparent() {
  // Blending depends on order, so the farthest goes first and each nearer item is laid over what
  // is behind it.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  // Draw turned culling off before the sky, and DrawItems expects it on.
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour is weighted by alpha, but alpha itself builds up as coverage: a pixel that starts at 1
  // stays at 1 whatever is blended over it.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(transparent_);
}

// Draws the particles of all effects in one call, unsorted. It relies on the blending and the
// switched-off depth writing that DrawTransparent leaves behind, so it has to follow it.
void SceneRenderer::DrawParticles() {
  if (particleVerts_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  if (particleVerts_.size() > particleCapacity_) {
    // The smallest buffer holds 256 particles at six vertices each; beyond that it grows to twice
    // what is needed.
    particleCapacity_ = std::max<size_t>(particleVerts_.size() * 2, 6 * 256);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(ParticleVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(ParticleVertex)),
                  particleVerts_.data());
  glDisable(GL_CULL_FACE);
  // The shader has already multiplied colour by alpha, so the source is taken as it is. An
  // additive particle writes alpha 0, which keeps all of the background and adds light to it, so
  // both kinds fit in one draw.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(part_.viewProj, 1, GL_FALSE, viewProj_.m);
  glBindVertexArray(particleVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVerts_.size()));
}

}  // namespace dropline
