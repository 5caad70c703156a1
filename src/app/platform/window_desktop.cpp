// The desktop window: SDL2 with an OpenGL 3.3 core context around the shared frame. It opens the
// window, feeds SDL's events to the frame, shows each drawn frame (or writes it as the
// screenshot) and paces the frames; and it answers what only a desktop window has: being closed
// or minimised, fullscreen, quit signals and a game controller's rumble.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/shot_time.h"
#include "app/frame/window_drawing.h"
#include "app/frame/window_frame.h"
#include "app/frame/window_game.h"
#include "app/host/quit.h"
#include "app/platform/haptics_sdl.h"
#include "app/platform/sdl_events.h"
#include "app/platform/sdl_window.h"
#include "app/platform/window.h"
#include "app/render/gl.h"
#include "app/ui/imgui_context.h"
#include "app/ui/layout.h"
#include "content/wall_textures.h"
#include "imgui.h"

#include "stb_image_write.h"

namespace dropline {

namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
// Taken before main runs, so start-up counts from as early as the program can see.
const auto kProgramStart = std::chrono::steady_clock::now();

// Portrait 540×960, made smaller (same shape) when the screen cannot show that much.
void WindowSize(int& w, int& h) {
  w = kDefaultWidth;
  h = kDefaultHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 100 && usable.h < h + 40) {
    h = usable.h - 40;
    w = h * kDefaultWidth / kDefaultHeight;
  }
}

bool WriteScreenshot(const std::string& path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  stbi_flip_vertically_on_write(1);  // GL rows run bottom up
  return stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// Without X11 or Wayland (and no driver asked for by name) there is nothing to open a window on;
// asking SDL anyway only prints its own complaints.
bool DisplayAvailable() { return Env("DISPLAY") || Env("WAYLAND_DISPLAY") || Env("SDL_VIDEODRIVER"); }

// SDL falls back to drivers that draw nowhere; those count as no display unless asked for.
bool RealVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string d = driver;
  if (d != "offscreen" && d != "dummy" && d != "evdev") return true;
  const char* asked = Env("SDL_VIDEODRIVER");
  return asked && d == asked;
}

// Where the swap does not wait for the display (no vsync, Xvfb), holds to 60 frames a second by
// sleeping to the next frame's due time; a frame that ran late starts the schedule again.
void PaceFrame(Uint64& deadline, Uint64 frameTicks) {
  deadline += frameTicks;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now >= deadline) {
    deadline = now;
    return;
  }
  const auto ms = static_cast<Uint32>(std::lround(SdlSeconds(now, deadline) * 1000.0));
  if (ms > 0) SDL_Delay(ms);
}

// Who plays: "none" leaves every press to a person, even for a screenshot of the first menu. The
// bot plays for screenshots, and when asked for one that does more than stand by.
struct Player {
  BotKind kind = BotKind::Idle;
  bool drives = false;
};

bool ChoosePlayer(const PlayOptions& options, Player& player) {
  const bool noBot = options.player == "none";
  if (!noBot && !ParseWindowPlayer(options.player, player.kind, std::cerr)) return false;
  player.drives = !noBot && (!options.screenshot.empty() || player.kind != BotKind::Idle);
  return true;
}

// SDL from a successful start to the end of the run.
struct SdlRun {
  bool started = false;
  ~SdlRun() {
    if (started) SDL_Quit();
  }
};

class DesktopSurface final : public SdlWindow {
 public:
  // Hands the scene to the driver now: a threaded rasteriser draws it while the UI is built.
  // Under a covering picture every pixel is the picture's: not even a clear is needed.
  void SceneDrawn() override { glFlush(); }
};

class DesktopWindow {
 public:
  DesktopWindow(const PlayOptions& options, Player player) : options_(options), player_(player) {}
  int Run();

 private:
  bool StartSdl();
  bool OpenWindow();
  int PlayWithUi();
  bool StartGame();
  void Play(WindowDrawing& drawing);
  void PlayFrames(WindowFrame& frame, double shotTime, Uint64 wallStart);
  bool OwnEvent(const SDL_Event& e, FrameInput& input);
  void WindowEvent(const SDL_WindowEvent& e, FrameInput& input);
  bool FullscreenKey(const SDL_KeyboardEvent& key);
  void SaveShot();
  void CountFrame(WindowFrame& frame, Uint64 frameStart, Uint64 simEnd, Uint64 frameEnd);

  const PlayOptions& options_;
  const Player player_;
  SdlRun sdl_;  // declared first: SDL ends after the window and the sound
  DesktopSurface window_;
  WindowGame game_;
  SdlHaptics* rumble_ = nullptr;  // owned by the game's host
  bool running_ = true, minimised_ = false;
  int exitCode_ = 0;
};

int DesktopWindow::Run() {
  if (!StartSdl()) return 1;
  game_.OpenSound(options_.prefsPath, std::cerr);  // the sounds are made while the window opens
  if (!OpenWindow()) return 1;
  CreateImGuiContext();
  const int code = PlayWithUi();
  ImGui::DestroyContext();
  return code;
}

bool DesktopWindow::StartSdl() {
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // SDL would turn the signals into a bare quit; ours make them a focus loss first.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallQuitSignals();
  const char* noDisplay = "dropline: no display found; use 'dropline sim' to play headless\n";
  if (!DisplayAvailable() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::cerr << noDisplay;
    return false;
  }
  sdl_.started = true;
  if (!RealVideoDriver()) {
    std::cerr << noDisplay;
    return false;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // rumble only; fine if there is none
  return true;
}

bool DesktopWindow::OpenWindow() {
  GlWindowRequest request;  // OpenGL 3.3 core, centred
  WindowSize(request.width, request.height);
  if (options_.width > 0 && options_.height > 0) {
    request.width = std::max(options_.width, kMinWindowWidth);
    request.height = std::max(options_.height, kMinWindowHeight);
  }
  if (!window_.Open(request, std::cerr)) return false;
  SDL_GL_SetSwapInterval(1);
  SDL_SetWindowMinimumSize(window_.Window(), kMinWindowWidth, kMinWindowHeight);
  return true;
}

int DesktopWindow::PlayWithUi() {
  WindowDrawing drawing;
  window_.InitUi();
  drawing.Init("#version 330 core", std::cerr);
  if (StartGame()) Play(drawing);
  else exitCode_ = 1;
  game_.EndGame();
  drawing.Shutdown();
  window_.ShutdownUi();
  return exitCode_;
}

bool DesktopWindow::StartGame() {
  WindowGame::Start start;
  auto haptics = std::make_unique<SdlHaptics>();
  rumble_ = haptics.get();
  start.haptics = std::move(haptics);
  // Quit from the pause menu takes the window's own way out, as closing it does.
  start.quit = [] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  return game_.StartGame(options_, player_.kind, std::move(start), std::cerr);
}

void DesktopWindow::Play(WindowDrawing& drawing) {
  eng::Game& game = game_.Game();
  Bot* bot = player_.drives ? &game_.GetBot() : nullptr;
  WindowFrame frame(game, game_.Session(), drawing, window_, bot, "OpenGL");
  const Uint64 wallStart = SDL_GetPerformanceCounter();
  const double shotTime = PlayToShot(game, game_.GetBot(), player_.drives, options_);
  PlayFrames(frame, shotTime, wallStart);
  if (options_.frameStats) {
    std::cout << frame.Stats().Summary(SdlSeconds(wallStart, SDL_GetPerformanceCounter())) << std::endl;
    std::cout << drawing.ui.AtlasSummary() << std::endl;
  }
}

// Frames until the window is closed, the screenshot is taken or the time asked for is up.
void DesktopWindow::PlayFrames(WindowFrame& frame, double shotTime, Uint64 wallStart) {
  const auto frameTicks = static_cast<Uint64>(static_cast<double>(SDL_GetPerformanceFrequency()) * kFrameSeconds);
  Uint64 last = SDL_GetPerformanceCounter(), deadline = last;
  FrameInput& input = frame.Input();
  while (true) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    const auto dt = static_cast<float>(SdlSeconds(last, frameStart));
    last = frameStart;
    frame.Begin();
    const bool hadEvent = PollEvents(input, [&](const SDL_Event& e) { return OwnEvent(e, input); });
    if (!running_ || QuitSignalled()) {
      input.Quit();
      return;
    }
    if (minimised_) {
      // Paused: no frames until the window comes back.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    frame.Simulate(dt);
    rumble_->Update();
    const Uint64 simEnd = SDL_GetPerformanceCounter();
    const bool lastFrame = !options_.screenshot.empty() && game_.Game().Time() >= shotTime;
    const WindowFrame::Drawn drawn = frame.Draw(hadEvent, lastFrame);
    if (drawn == WindowFrame::Drawn::Failed) {
      exitCode_ = 1;
      return;
    }
    if (drawn == WindowFrame::Drawn::Drawn) {
      // The last frame: its pixels are the screenshot, and its time counts in no figure.
      if (lastFrame) {
        SaveShot();
        return;
      }
      SDL_GL_SwapWindow(window_.Window());
      const Uint64 frameEnd = SDL_GetPerformanceCounter();
      CountFrame(frame, frameStart, simEnd, frameEnd);
      if (options_.quitAfter >= 0 && SdlSeconds(wallStart, frameEnd) >= options_.quitAfter) return;
    }
    PaceFrame(deadline, frameTicks);
  }
}

// What the window answers itself rather than the frame's input; true when it took the event.
bool DesktopWindow::OwnEvent(const SDL_Event& e, FrameInput& input) {
  rumble_->HandleEvent(e);
  switch (e.type) {
    case SDL_QUIT: running_ = false; return true;
    case SDL_WINDOWEVENT: WindowEvent(e.window, input); return true;
    case SDL_KEYDOWN: return FullscreenKey(e.key);
    default: return false;
  }
}

void DesktopWindow::WindowEvent(const SDL_WindowEvent& e, FrameInput& input) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: input.SetFocus(e.event == SDL_WINDOWEVENT_FOCUS_GAINED); break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!minimised_) {
        minimised_ = true;
        game_.Game().SetPaused(true);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      if (minimised_) {
        minimised_ = false;
        game_.Game().SetPaused(false);
      }
      break;
    default: break;
  }
}

// F11 switches fullscreen on and off; Esc in fullscreen leaves it instead of reaching the game.
bool DesktopWindow::FullscreenKey(const SDL_KeyboardEvent& key) {
  const bool full = (SDL_GetWindowFlags(window_.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (key.keysym.sym == SDLK_F11) {
    if (!key.repeat) SDL_SetWindowFullscreen(window_.Window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return true;
  }
  if (key.keysym.sym != SDLK_ESCAPE || !full) return false;
  SDL_SetWindowFullscreen(window_.Window(), 0);
  return true;
}

void DesktopWindow::SaveShot() {
  int width = 0, height = 0;
  window_.DrawableSize(width, height);
  if (WriteScreenshot(options_.screenshot, width, height)) return;
  std::cerr << "dropline: cannot write the screenshot " << options_.screenshot << '\n';
  exitCode_ = 1;
}

void DesktopWindow::CountFrame(WindowFrame& frame, Uint64 frameStart, Uint64 simEnd, Uint64 frameEnd) {
  if (frame.FramesShown() == 0 && options_.frameStats)
    std::cout << "start-up: first frame shown after "
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count()
              << " ms" << std::endl;
  frame.Count(SdlSeconds(frameStart, simEnd) * 1000.0, SdlSeconds(simEnd, frameEnd) * 1000.0);
}

}  // namespace

int RunWindow(const PlayOptions& options) {
  Player player;
  if (!ChoosePlayer(options, player)) return 2;
  // The course's rock textures take some 25 ms of noise to make while the window takes about
  // 100 ms to open (mostly loading the GL driver): both at once. The host finds them made.
  const auto walls = std::async(std::launch::async, [] { content::WallTexturePixels(0); });
  DesktopWindow window(options, player);
  return window.Run();
}

}  // namespace dropline
