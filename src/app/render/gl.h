#pragma once
#ifdef __EMSCRIPTEN__
// WebGL 2 is OpenGL ES 3.0.
#include <GLES3/gl3.h>
#else
// OpenGL 3.3 core entry points straight from libGL, which exports them on Linux.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
