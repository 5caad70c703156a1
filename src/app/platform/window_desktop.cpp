#include "app/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/audio/audio_device.h"
#include "app/audio/audio_settings.h"
#include "app/frame/frame_stats.h"
#include "app/frame/redraw_policy.h"
#include "app/host/host.h"
#include "app/host/quit.h"
#include "app/platform/haptics_sdl.h"
#include "app/platform/sdl_keys.h"
#include "app/render/gl.h"
#include "app/render/renderer.h"
#include "app/render/textures.h"
#include "app/session/play_session.h"
#include "app/sim/bot.h"
#include "app/ui/imgui_context.h"
#include "app/ui/pause_overlay.h"
#include "app/ui/ui_draw.h"
#include "app/ui/ui_facts.h"
#include "app/ui/ui_hit.h"
#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "content/wall_textures.h"
#include "imgui.h"

#include "stb_image_write.h"

namespace dropline {

namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
constexpr double kFrameSeconds = 1.0 / 60.0;
// Taken before main runs, so start-up counts from as early as the program can see.
const auto kProgramStart = std::chrono::steady_clock::now();

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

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

// Primary pointer sources; any of them held holds the pointer.
struct PointerState {
  bool mouse = false;
  std::array<SDL_FingerID, 10> fingers{};
  int fingerCount = 0;

  bool Held() const { return mouse || fingerCount > 0; }
  void FingerDown(SDL_FingerID id) {
    for (int i = 0; i < fingerCount; ++i)
      if (fingers[static_cast<size_t>(i)] == id) return;
    if (fingerCount < static_cast<int>(fingers.size())) fingers[static_cast<size_t>(fingerCount++)] = id;
  }
  void FingerUp(SDL_FingerID id) {
    for (int i = 0; i < fingerCount; ++i)
      if (fingers[static_cast<size_t>(i)] == id) {
        fingers[static_cast<size_t>(i)] = fingers[static_cast<size_t>(--fingerCount)];
        return;
      }
  }
};

// Where the swap does not wait for the display (no vsync, Xvfb), holds to 60 frames a second by
// sleeping to the next frame's due time; a frame that ran late starts the schedule again.
void PaceFrame(Uint64& deadline, Uint64 frameTicks) {
  deadline += frameTicks;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now >= deadline) {
    deadline = now;
    return;
  }
  const auto ms = static_cast<Uint32>(std::lround(Seconds(now, deadline) * 1000.0));
  if (ms > 0) SDL_Delay(ms);
}

class SdlSession {
 public:
  ~SdlSession() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

// Plays fixed frames without drawing until `done`, so a screenshot of a late moment needs no
// minute of waiting.
// Gives up after ten minutes of game time, when the moment never comes.
template <typename Done>
void FastForward(eng::Game& game, Bot& bot, bool botDrives, Done done) {
  const double limit = game.Time() + 600;
  game.Frame(static_cast<float>(kFrameSeconds));  // the first frame is seen before anyone acts
  while (!done() && game.Time() < limit) {
    if (botDrives) bot.BeforeFrame(game);
    game.Frame(static_cast<float>(kFrameSeconds));
  }
}

}  // namespace

int RunWindow(const PlayOptions& options) {
  BotKind botKind = BotKind::Idle;
  // "none" leaves every press to a person, even for a screenshot of the first menu.
  const bool noBot = options.player == "none";
  if (!noBot && !ParseBotKind(options.player, botKind)) {
    std::cerr << "dropline: unknown player '" << options.player << "' (idle, hold, smart or random)\n";
    return 2;
  }
  const bool screenshot = !options.screenshot.empty();
  // The bot plays for screenshots, and when asked for one that does more than stand by.
  const bool botDrives = !noBot && (screenshot || botKind != BotKind::Idle);

  // The course's rock textures take some 25 ms of noise to make while the window takes about
  // 100 ms to open (mostly loading the GL driver): both at once. The host finds them made.
  const auto walls = std::async(std::launch::async, [] { content::WallTexturePixels(0); });
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // SDL would turn the signals into a bare quit; ours make them a focus loss first.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallQuitSignals();
  const char* noDisplay = "dropline: no display found; use 'dropline sim' to play headless\n";
  if (!DisplayAvailable()) {
    std::cerr << noDisplay;
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::cerr << noDisplay;
    return 1;
  }
  SdlSession sdl;
  if (!RealVideoDriver()) {
    std::cerr << noDisplay;
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // rumble only; fine if there is none
  // The sounds are made while the window opens.
  const std::string settingsPath = AudioSettingsPath(options.prefsPath);
  AudioSettings settings = LoadAudioSettings(settingsPath, std::cerr);
  AudioDevice audio;
  const bool sound = audio.Open(settings, std::cerr);

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  int width, height;
  WindowSize(width, height);
  if (options.width > 0 && options.height > 0) {
    width = std::max(options.width, kMinWindowWidth);
    height = std::max(options.height, kMinWindowHeight);
  }
  sdl.window = SDL_CreateWindow("Dropline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sdl.window) sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.window || !sdl.context) {
    std::cerr << "dropline: cannot open an OpenGL 3.3 window: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_GL_MakeCurrent(sdl.window, sdl.context);
  SDL_GL_SetSwapInterval(1);
  SDL_SetWindowMinimumSize(sdl.window, kMinWindowWidth, kMinWindowHeight);

  CreateImGuiContext();

  int exitCode = 0;
  {
    TextureCache textures;
    SceneRenderer renderer;
    UiDrawer ui;
    std::string problem;
    ui.Init(textures, problem);
    if (!problem.empty()) std::cerr << problem << '\n';
    problem.clear();
    ImGui_ImplSDL2_InitForOpenGL(sdl.window, sdl.context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    renderer.Init(textures);

    HostOptions hostOptions;
    hostOptions.prefsPath = options.prefsPath;  // resolved by the command line (eng::ResolvePrefsPath)
    hostOptions.seed = options.seedSet ? options.seed : std::random_device{}();
    auto haptics = std::make_unique<SdlHaptics>();
    SdlHaptics* rumble = haptics.get();
    hostOptions.haptics = std::move(haptics);
    // The device outlives the host: the game's audio service posts into its mixer.
    if (sound) hostOptions.audio = audio.MakeService();
    const uint64_t botSeed = hostOptions.seed;
    std::unique_ptr<Host> host = CreateHost(std::move(hostOptions), std::cerr);
    if (!host || !host->game) {
      std::cerr << "dropline: the game could not start\n";
      exitCode = 1;
    }

    if (exitCode == 0) {
      eng::Game& game = *host->game;
      Bot bot(botKind, options.name, botSeed);
      FrameStats stats;
      UiInspector uiInspector;
      RedrawPolicy redraw;
      PointerState pointer;
      PlaySession::Hooks hooks;
      // Quit from the pause menu takes the window's own way out, as closing it does.
      hooks.quit = [] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      };
      hooks.settingsChanged = [&audio, &settingsPath](const AudioSettings& s) {
        audio.Apply(s);
        SaveAudioSettings(settingsPath, s, std::cerr);
      };
      PlaySession session(game, settings, std::move(hooks));
      // The scene's shaders wait until the first frame is shown (under the opaque first menu it
      // draws no scene): they are compiled in the first idle frame after it, or by the first
      // frame that draws the scene.
      auto sceneReady = [&] {
        if (renderer.Compile(problem)) return true;
        std::cerr << "dropline: the OpenGL renderer failed: " << problem << '\n';
        exitCode = 1;
        return false;
      };
      bool running = true, minimised = false, focused = true;
      const double startTime = game.Time();
      const Uint64 wallStart = SDL_GetPerformanceCounter();
      Uint64 last = wallStart;
      const auto kFrameTicks = static_cast<Uint64>(static_cast<double>(SDL_GetPerformanceFrequency()) * kFrameSeconds);
      Uint64 deadline = wallStart;
      double shotTime = startTime + options.after;
      if (!options.until.empty()) {
        // A label counts as shown once it says something: the finished banner waits empty.
        FastForward(game, bot, botDrives, [&] {
          const eng::Object* o = game.scene().Find(options.until);
          const auto* label = o ? o->Get<eng::TextLabel>() : nullptr;
          return o && (!label || !label->text.empty());
        });
        shotTime = game.Time() + options.after;
      } else if (options.fast) {
        FastForward(game, bot, botDrives, [&] { return game.Time() >= shotTime - 1.0; });
      }
      last = deadline = SDL_GetPerformanceCounter();

      while (running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(Seconds(last, frameStart));
        last = frameStart;

        int winW = 0, winH = 0;
        SDL_GetWindowSize(sdl.window, &winW, &winH);
        const eng::Vec2 win{static_cast<float>(winW), static_cast<float>(winH)};
        SDL_Event e;
        bool hadEvent = false;
        while (SDL_PollEvent(&e)) {
          hadEvent = true;
          ImGui_ImplSDL2_ProcessEvent(&e);
          rumble->HandleEvent(e);
          switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_WINDOWEVENT:
              switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                  const bool now = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                  if (now != focused) {
                    focused = now;
                    game.SetFocus(now);
                  }
                  if (!now) {
                    pointer = PointerState{};  // releases are not seen once focus has gone
                    session.ReleaseAll();
                  }
                  break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                  if (!minimised) {
                    minimised = true;
                    game.SetPaused(true);
                  }
                  break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                  if (minimised) {
                    minimised = false;
                    game.SetPaused(false);
                  }
                  break;
                default: break;
              }
              break;
            case SDL_MOUSEBUTTONDOWN:
              // Touches arrive as fingers; their mouse copies only serve the UI.
              if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                  !UiTakesPress(game.scene(), win, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}))
                pointer.mouse = true;
              break;
            case SDL_MOUSEBUTTONUP:
              if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) pointer.mouse = false;
              break;
            case SDL_FINGERDOWN:
              if (!UiTakesPress(game.scene(), win, {e.tfinger.x * win.x, e.tfinger.y * win.y}))
                pointer.FingerDown(e.tfinger.fingerId);
              break;
            case SDL_FINGERUP: pointer.FingerUp(e.tfinger.fingerId); break;
            case SDL_KEYDOWN:
              if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                const bool full = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
              } else if (e.key.keysym.sym == SDLK_ESCAPE &&
                         (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                SDL_SetWindowFullscreen(sdl.window, 0);
              } else if (std::optional<Key> key = KeyOf(e.key.keysym.sym); key && !e.key.repeat) {
                session.KeyDown(*key, UiDrawer::Typing());
              }
              break;
            case SDL_KEYUP:
              if (std::optional<Key> key = KeyOf(e.key.keysym.sym)) session.KeyUp(*key);
              break;
            case SDL_CONTROLLERBUTTONDOWN:
              if (std::optional<Key> key = PadKeyOf(e.cbutton.button)) session.KeyDown(*key);
              break;
            case SDL_CONTROLLERBUTTONUP:
              if (std::optional<Key> key = PadKeyOf(e.cbutton.button)) session.KeyUp(*key);
              break;
            default: break;
          }
        }
        if (!running || QuitSignalled()) {
          LoseFocusToQuit(game, focused);
          break;
        }
        if (minimised) {
          // Paused: no frames until the window comes back.
          SDL_WaitEventTimeout(nullptr, 100);
          last = SDL_GetPerformanceCounter();
          continue;
        }

        // Simulation: who holds the pointer, then one game frame (none while paused).
        session.SetPointer(pointer.Held());
        bool botHeld = false;
        // The first frame is shown before anyone, bot or person, can act on it.
        if (botDrives && stats.Count() > 0 && !session.Paused()) {
          game.input().pointerHeld = false;
          bot.BeforeFrame(game);
          botHeld = game.input().pointerHeld;
        }
        session.Frame(dt, botHeld);
        rumble->Update();
        const Uint64 simEnd = SDL_GetPerformanceCounter();

        // Rendering: the scene, then the UI over it (whose presses click between frames). Under an
        // opaque full-window picture the scene is not drawn; an unchanged menu is not drawn again.
        const bool lastFrame = screenshot && game.Time() >= shotTime;
        const UiFacts uiFacts = uiInspector.Inspect(game.scene(), win);
        // The pause menu is drawn over the UI; its being up counts in what the frame shows.
        const uint64_t shown = uiFacts.signature ^ (session.Paused() ? 0x9e3779b97f4a7c15ull : 0);
        if (!redraw.Due(!uiFacts.coversWindow, hadEvent, shown) && !lastFrame) {
          if (stats.Count() > 0 && !sceneReady()) break;
          PaceFrame(deadline, kFrameTicks);
          continue;
        }
        int fbW = 0, fbH = 0;
        SDL_GL_GetDrawableSize(sdl.window, &fbW, &fbH);
        // Under the covering picture every pixel is the picture's: not even a clear is needed.
        if (!uiFacts.coversWindow) {
          if (!sceneReady()) break;
          renderer.Draw(game, fbW, fbH);
          // Hands the scene to the driver now: a threaded rasteriser draws it while the UI is built.
          glFlush();
        }
        if (session.Paused()) ui.NeedDefaultFont(PauseOverlayTexts(session.Settings()));
        ui.Prepare(game.scene(), win);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // Under the pause menu the game's UI is shown but takes no press and no typing.
        ImGui::BeginDisabled(session.Paused());
        eng::Button* clicked = ui.Draw(game.scene(), win);
        ImGui::EndDisabled();
        if (session.Paused()) {
          clicked = nullptr;
          if (std::optional<PauseMenu::Item> item = DrawPauseOverlay(session.Menu(), session.Settings(), win))
            session.Choose(*item);
        }
        ImGui::Render();
        glViewport(0, 0, fbW, fbH);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (clicked) {
          session.Clicked();
          clicked->Click();
        }
        if (lastFrame) {
          // The last frame: its pixels are the screenshot, and its time counts in no figure.
          if (!WriteScreenshot(options.screenshot, fbW, fbH)) {
            std::cerr << "dropline: cannot write the screenshot " << options.screenshot << '\n';
            exitCode = 1;
          }
          break;
        }
        SDL_GL_SwapWindow(sdl.window);
        const Uint64 frameEnd = SDL_GetPerformanceCounter();
        if (stats.Count() == 0 && options.frameStats)
          std::cout
              << "start-up: first frame shown after "
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count()
              << " ms" << std::endl;
        stats.Add(Seconds(frameStart, simEnd) * 1000.0, Seconds(simEnd, frameEnd) * 1000.0);
        if (options.quitAfter >= 0 && Seconds(wallStart, frameEnd) >= options.quitAfter) break;
        PaceFrame(deadline, kFrameTicks);
      }
      if (options.frameStats) {
        std::cout << stats.Summary(Seconds(wallStart, SDL_GetPerformanceCounter())) << std::endl;
        std::cout << ui.AtlasSummary() << std::endl;
      }
    }
    host.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
  return exitCode;
}

}  // namespace dropline
