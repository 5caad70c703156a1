// The floor that the window's figures are measured against: a bare SDL2 + OpenGL 3.3 program
// that opens the same 540×960 window, then clears and swaps at 60 frames a second, paced the way
// the game paces its frames. `--quit-after SECONDS` (0: after the first frame) ends it; it
// prints "first frame shown" on stdout when the first swap returns.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "measure_window.h"

namespace {

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

int main(int argc, char** argv) {
  double quitAfter = -1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--quit-after") == 0) quitAfter = std::atof(argv[i + 1]);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "gl_floor: %s\n", SDL_GetError());
    return 1;
  }
  const MeasureWindow opened = OpenMeasureWindow("gl_floor", 540, 960);
  SDL_Window* window = opened.window;
  SDL_GLContext context = opened.context;
  if (!context) {
    SDL_Quit();
    return 1;
  }
  auto clear = reinterpret_cast<void (*)(GLbitfield)>(SDL_GL_GetProcAddress("glClear"));
  auto clearColor =
      reinterpret_cast<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>(SDL_GL_GetProcAddress("glClearColor"));

  const Uint64 start = SDL_GetPerformanceCounter();
  const auto frameTicks = static_cast<Uint64>(static_cast<double>(SDL_GetPerformanceFrequency()) / 60.0);
  Uint64 deadline = start;
  bool running = true;
  for (long frame = 0; running; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    clearColor(0, 0, 0, 1);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (frame == 0) {
      std::printf("first frame shown\n");
      std::fflush(stdout);
    }
    if (quitAfter >= 0 && Seconds(start, now) >= quitAfter) break;
    deadline += frameTicks;
    if (now >= deadline) {
      deadline = now;
    } else {
      const auto ms = static_cast<Uint32>(std::lround(Seconds(now, deadline) * 1000.0));
      if (ms > 0) SDL_Delay(ms);
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
