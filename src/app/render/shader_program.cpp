/*
 * Turns a vertex and a fragment source into one linked GL program, compiling each stage in turn,
 * and on the first failure hands back 0 with the driver's log in the caller's string.
 */
#include "app/render/shader_program.h"

#include <cstring>

namespace dropline {

namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
#ifdef __EMSCRIPTEN__
  // WebGL 2 takes the same shaders as GLSL ES 3.00: a new first line, and precision.
  const char* body = std::strchr(source, '\n');
  // The body starts after the first newline, so the source's first line must hold its version and
  // nothing else that matters.
  const char* parts[] = {"#version 300 es\nprecision highp float;\n", body ? body + 1 : source};
  glShaderSource(s, 2, parts, nullptr);
#else
  glShaderSource(s, 1, &source, nullptr);
#endif
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint LinkShaderProgram(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go with the program, so neither outcome
  // of the link has shaders left to free.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace dropline
