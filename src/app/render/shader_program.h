#pragma once
// One compile-and-link for every shader program of the frontend, so the WebGL 2 rewrite of the
// version line happens in one place.
#include <string>

#include "app/render/gl.h"

namespace dropline {

// 0, with the compiler's or linker's log in `error`, when the context refuses the program.
GLuint LinkShaderProgram(const char* vs, const char* fs, std::string& error);

}  // namespace dropline
