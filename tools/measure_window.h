// The window both measuring tools open, set up as the game sets up its own: a 540×960 SDL window
// with an OpenGL 3.3 core context, double-buffered, swapping on vsync.
#pragma once

#include <SDL.h>

#include <cstdio>

struct MeasureWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

// Null members (after one line on stderr, named by `tool`) when SDL cannot give a GL window.
inline MeasureWindow OpenMeasureWindow(const char* tool, int width, int height) {
  MeasureWindow out;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  out.window = SDL_CreateWindow(tool, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  out.context = out.window ? SDL_GL_CreateContext(out.window) : nullptr;
  if (!out.context) {
    std::fprintf(stderr, "%s: %s\n", tool, SDL_GetError());
    return out;
  }
  SDL_GL_SetSwapInterval(1);
  return out;
}
