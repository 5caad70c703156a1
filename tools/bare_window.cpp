// The floor for start-up figures: an SDL window with an OpenGL 3.3 context that clears, shows
// and reads back its first frame, then quits. Prints when the frame was shown, as
// `dropline --frame-stats` does.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include "measure_window.h"

const auto kProgramStart = std::chrono::steady_clock::now();

int main(int argc, char**) {
  const int width = 540, height = 960;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  const MeasureWindow opened = OpenMeasureWindow("bare_window", width, height);
  SDL_Window* window = opened.window;
  SDL_GLContext context = opened.context;
  if (!context) {
    return 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  glViewport(0, 0, width, height);
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  std::printf("start-up: first frame shown after %g ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count());
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (argc > 1) std::printf("bare_window: first frame read, centre pixel %d\n", pixels[pixels.size() / 2]);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
