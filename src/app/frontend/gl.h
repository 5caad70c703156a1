#pragma once
// OpenGL 3.3 core entry points straight from libGL, which exports them on Linux.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
