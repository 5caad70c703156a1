// The browser's window: the desktop window's game, drawing and input rules, with the frames
// paced by the browser (requestAnimationFrame), touches as the pointer, the page's visibility
// as focus, the store in IndexedDB and a few read-only hooks for the page's own test.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/audio/audio_device.h"
#include "app/audio/audio_settings.h"
#include "app/frame/frame_stats.h"
#include "app/frame/redraw_policy.h"
#include "app/host/host.h"
#include "app/host/quit.h"
#include "app/platform/haptics_web.h"
#include "app/platform/sdl_keys.h"
#include "app/platform/store_web.h"
#include "app/platform/window.h"
#include "app/render/gl.h"
#include "app/render/renderer.h"
#include "app/render/textures.h"
#include "app/session/play_session.h"
#include "app/sim/bot.h"
#include "app/sim/smart_player.h"
#include "app/ui/imgui_context.h"
#include "app/ui/pause_overlay.h"
#include "app/ui/ui_draw.h"
#include "app/ui/ui_facts.h"
#include "app/ui/ui_hit.h"
#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "game/race_state.h"
#include "imgui.h"

namespace dropline {

namespace {

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The mouse and every finger down outside the UI; any of them holds.
struct PointerState {
  bool mouse = false;
  std::vector<SDL_FingerID> fingers;

  bool Held() const { return mouse || !fingers.empty(); }
  void FingerDown(SDL_FingerID id) {
    for (SDL_FingerID f : fingers)
      if (f == id) return;
    fingers.push_back(id);
  }
  void FingerUp(SDL_FingerID id) { std::erase(fingers, id); }
};

struct WebSession {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  TextureCache textures;
  SceneRenderer renderer;
  UiDrawer ui;
  // Declared before the host: the game's audio service posts into the device's mixer.
  AudioDevice audio;
  std::string settingsPath;
  std::unique_ptr<Host> host;
  std::unique_ptr<PlaySession> play;
  std::unique_ptr<Bot> bot;
  bool botDrives = false;
  // A practised player's touch, worked out each frame once the page's test has asked for it.
  SmartPlayer advisor;
  bool adviceAsked = false, adviceHolds = false;
  FrameStats stats;
  UiInspector uiInspector;
  RedrawPolicy redraw;
  PointerState pointer;
  bool windowFocus = true, pageVisible = true, focused = true;
  SDL_Keycode releaseKey = SDLK_UNKNOWN;  // a key pressed from the page's keyboard, let go next frame
  Uint64 last = 0, wallStart = 0;
  eng::Vec2 win{};
};

// The session lives as long as the page; the page keyboard and the read-only hooks below reach it.
WebSession* session = nullptr;

// The game has focus while the page is shown and its window focused. Losing it releases the
// pointer, since the releases are not seen once focus has gone.
void UpdateFocus(WebSession& s) {
  const bool now = s.windowFocus && s.pageVisible;
  if (!now) {
    s.pointer = PointerState{};
    s.play->ReleaseAll();
  }
  if (now == s.focused) return;
  s.focused = now;
  s.host->game->SetFocus(now);
  FlushStore();  // a hidden page may never run another frame
}

// The browser stops animation frames of a hidden page, so this cannot wait for the next one.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  auto& s = *static_cast<WebSession*>(arg);
  s.pageVisible = !e->hidden;
  UpdateFocus(s);
  return EM_FALSE;
}

// The page being closed or left is a quit: a focus loss first, and its writes sent on their way.
const char* OnPageClosing(int, const void*, void* arg) {
  auto& s = *static_cast<WebSession*>(arg);
  LoseFocusToQuit(*s.host->game, s.focused);
  FlushStore();
  return nullptr;  // no "leave this page?" question
}

// A page cannot close its own tab: Quit from the pause menu ends the game as closing the page
// would (a focus loss, its writes sent on their way), stops the frames and says so on the page.
// clang-format off
EM_JS(void, ShowGameEnded, (), {
  var status = document.getElementById('status');
  if (status) status.textContent = 'Dropline has ended. Reload the page to play again.';
});
// clang-format on

void QuitGame(WebSession& s) {
  LoseFocusToQuit(*s.host->game, s.focused);
  FlushStore();
  emscripten_cancel_main_loop();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);  // closes the device: no music over a stopped game
  ShowGameEnded();
}

void HandleEvent(WebSession& s, const SDL_Event& e) {
  eng::Scene& scene = s.host->game->scene();
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        s.windowFocus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        UpdateFocus(s);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches arrive as fingers; their mouse copies only serve the UI.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
          !UiTakesPress(scene, s.win, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}))
        s.pointer.mouse = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) s.pointer.mouse = false;
      break;
    case SDL_FINGERDOWN:
      if (!UiTakesPress(scene, s.win, {e.tfinger.x * s.win.x, e.tfinger.y * s.win.y}))
        s.pointer.FingerDown(e.tfinger.fingerId);
      break;
    case SDL_FINGERUP: s.pointer.FingerUp(e.tfinger.fingerId); break;
    case SDL_KEYDOWN:
      if (std::optional<Key> key = KeyOf(e.key.keysym.sym); key && !e.key.repeat)
        s.play->KeyDown(*key, UiDrawer::Typing());
      break;
    case SDL_KEYUP:
      if (std::optional<Key> key = KeyOf(e.key.keysym.sym)) s.play->KeyUp(*key);
      break;
    default: break;
  }
}

void PushKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
}

// Dear ImGui reads whether a key is down once a frame, so a press from the on-screen keyboard
// is let go only in the frame after it was seen.
void ReleasePageKey(WebSession& s) {
  if (s.releaseKey == SDLK_UNKNOWN) return;
  PushKey(s.releaseKey, false);
  s.releaseKey = SDLK_UNKNOWN;
}

// One animation frame: input, one game frame, the scene and the UI, then the store's changes.
void Frame(void* arg) {
  auto& s = *static_cast<WebSession*>(arg);
  eng::Game& game = *s.host->game;
  const Uint64 frameStart = SDL_GetPerformanceCounter();
  const auto dt = static_cast<float>(Seconds(s.last, frameStart));
  s.last = frameStart;

  int winW = 0, winH = 0;
  SDL_GetWindowSize(s.window, &winW, &winH);
  s.win = {static_cast<float>(winW), static_cast<float>(winH)};
  ReleasePageKey(s);
  SDL_Event e;
  bool hadEvent = false;
  while (SDL_PollEvent(&e)) {
    hadEvent = true;
    ImGui_ImplSDL2_ProcessEvent(&e);
    HandleEvent(s, e);
  }

  // Who holds the pointer, then one game frame (none while paused).
  s.play->SetPointer(s.pointer.Held());
  bool botHeld = false;
  if (s.botDrives && s.stats.Count() > 0 && !s.play->Paused()) {
    game.input().pointerHeld = false;
    s.bot->BeforeFrame(game);
    botHeld = game.input().pointerHeld;
  }
  s.play->Frame(dt, botHeld);
  const Uint64 simEnd = SDL_GetPerformanceCounter();
  // After the timing: the advice is the test's work, not the game's.
  if (s.adviceAsked && !s.play->Paused()) s.adviceHolds = s.advisor.WantsHold(game);

  // Under an opaque full-window picture the scene is not drawn; an unchanged menu is not drawn
  // again, and the page keeps showing the last frame drawn.
  const UiFacts uiFacts = s.uiInspector.Inspect(game.scene(), s.win);
  // The pause menu is drawn over the UI; its being up counts in what the frame shows.
  const uint64_t shown = uiFacts.signature ^ (s.play->Paused() ? 0x9e3779b97f4a7c15ull : 0);
  if (!s.redraw.Due(!uiFacts.coversWindow, hadEvent, shown)) {
    FlushStore();
    return;
  }
  int fbW = 0, fbH = 0;
  SDL_GL_GetDrawableSize(s.window, &fbW, &fbH);
  if (uiFacts.coversWindow) {
    glViewport(0, 0, fbW, fbH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    s.renderer.Draw(game, fbW, fbH);
  }
  if (s.play->Paused()) s.ui.NeedDefaultFont(PauseOverlayTexts(s.play->Settings()));
  s.ui.Prepare(game.scene(), s.win);  // the font atlas gains this frame's glyphs before ImGui's frame
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Under the pause menu the game's UI is shown but takes no press and no typing.
  ImGui::BeginDisabled(s.play->Paused());
  eng::Button* clicked = s.ui.Draw(game.scene(), s.win);
  ImGui::EndDisabled();
  if (s.play->Paused()) {
    clicked = nullptr;
    if (std::optional<PauseMenu::Item> item = DrawPauseOverlay(s.play->Menu(), s.play->Settings(), s.win))
      s.play->Choose(*item);
  }
  ImGui::Render();
  glViewport(0, 0, fbW, fbH);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (clicked) {
    s.play->Clicked();
    clicked->Click();
  }
  // The browser shows the frame when this returns.
  s.stats.Add(Seconds(frameStart, simEnd) * 1000.0, Seconds(simEnd, SDL_GetPerformanceCounter()) * 1000.0);
  FlushStore();
}

bool OpenWindow(WebSession& s) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Resizable: SDL then sizes the canvas by its CSS box, which the page makes the whole screen.
  s.window = SDL_CreateWindow("Dropline", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window) s.context = SDL_GL_CreateContext(s.window);
  if (!s.window || !s.context) {
    std::cerr << "dropline: cannot open a WebGL 2 canvas: " << SDL_GetError() << '\n';
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  return true;
}

}  // namespace

int RunWindow(const PlayOptions& options) {
  BotKind botKind;
  if (!ParseBotKind(options.player, botKind)) {
    std::cerr << "dropline: unknown player '" << options.player << "' (idle, hold, smart or random)\n";
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::cerr << "dropline: SDL cannot start: " << SDL_GetError() << '\n';
    return 1;
  }
  auto* s = new WebSession;  // lives with the page: the main loop never returns here
  if (!OpenWindow(*s)) return 1;

  CreateImGuiContext();
  std::string problem;
  s->ui.Init(s->textures, problem);
  if (!problem.empty()) std::cerr << problem << '\n';
  problem.clear();
  ImGui_ImplSDL2_InitForOpenGL(s->window, s->context);
  ImGui_ImplOpenGL3_Init("#version 300 es");
  s->renderer.Init(s->textures);
  if (!s->renderer.Compile(problem)) {
    std::cerr << "dropline: the WebGL renderer failed: " << problem << '\n';
    return 1;
  }

  WatchStoreWrites();  // before the store opens its file
  HostOptions hostOptions;
  hostOptions.prefsPath = options.prefsPath;
  hostOptions.seed = options.seedSet ? options.seed : std::random_device{}();
  hostOptions.haptics = std::make_unique<WebHaptics>();
  // Web Audio through SDL; the page starts it at the first touch or key (web/audio.js), since
  // a browser plays nothing before a gesture.
  s->settingsPath = AudioSettingsPath(options.prefsPath);
  AudioSettings settings = LoadAudioSettings(s->settingsPath, std::cerr);
  if (s->audio.Open(settings, std::cerr)) hostOptions.audio = s->audio.MakeService();
  const uint64_t botSeed = hostOptions.seed;
  s->host = CreateHost(std::move(hostOptions), std::cerr);
  if (!s->host || !s->host->game) {
    std::cerr << "dropline: the game could not start\n";
    return 1;
  }
  PlaySession::Hooks hooks;
  hooks.quit = [s] { QuitGame(*s); };
  hooks.settingsChanged = [s](const AudioSettings& next) {
    s->audio.Apply(next);
    if (SaveAudioSettings(s->settingsPath, next, std::cerr)) MarkStoreChanged();
  };
  s->play = std::make_unique<PlaySession>(*s->host->game, settings, std::move(hooks));
  FlushStore();
  s->bot = std::make_unique<Bot>(botKind, options.name, botSeed);
  s->botDrives = botKind != BotKind::Idle;
  s->last = s->wallStart = SDL_GetPerformanceCounter();
  session = s;
  emscripten_set_visibilitychange_callback(s, EM_FALSE, OnVisibility);
  emscripten_set_beforeunload_callback(s, OnPageClosing);
  // Frames at the display's rate; the call does not return.
  emscripten_set_main_loop_arg(Frame, s, 0, EM_TRUE);
  return 0;
}

}  // namespace dropline

// The phone's on-screen keyboard, through the page's hidden input (web/keyboard.js).
extern "C" {

// Typed text (UTF-8), as SDL's text input events of whole characters.
EMSCRIPTEN_KEEPALIVE void dropline_type_text(const char* utf8) {
  if (!utf8) return;
  const std::string text = utf8;
  for (size_t at = 0; at < text.size();) {
    size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    const size_t len = std::min(n, sizeof e.text.text - 1);
    text.copy(e.text.text, len, at);
    SDL_PushEvent(&e);
    at += n;
  }
}

// 1: backspace, 2: return.
EMSCRIPTEN_KEEPALIVE void dropline_press_key(int key) {
  if (!dropline::session || (key != 1 && key != 2)) return;
  dropline::ReleasePageKey(*dropline::session);
  const SDL_Keycode code = key == 1 ? SDLK_BACKSPACE : SDLK_RETURN;
  dropline::PushKey(code, true);
  dropline::session->releaseKey = code;
}
}

// Read-only hooks for the page's test. Each returns text that stays valid until the next call.
extern "C" {

// The player's climber's height on the wall; NaN when there is none.
EMSCRIPTEN_KEEPALIVE double dropline_player_y() {
  if (!dropline::session) return NAN;
  eng::Object* player = dropline::Race(*dropline::session->host->game).Player();
  return player ? static_cast<double>(player->transform().Position().y) : NAN;
}

// Whether the game's pointer is held this frame: 1 or 0.
EMSCRIPTEN_KEEPALIVE int dropline_pointer_held() {
  return dropline::session && dropline::session->host->game->input().pointerHeld ? 1 : 0;
}

// Whether a practised player would hold now (the smart bot's wish, without its reaction time: the
// asking and the touch that follows take their own): 1 or 0. Worked out from the first asking on.
EMSCRIPTEN_KEEPALIVE int dropline_advised_hold() {
  if (!dropline::session) return 0;
  dropline::session->adviceAsked = true;
  return dropline::session->adviceHolds ? 1 : 0;
}

// The shown buttons and text field with their window rectangles (CSS pixels), as JSON.
EMSCRIPTEN_KEEPALIVE const char* dropline_ui() {
  static std::string text;
  nlohmann::json j = nlohmann::json::object();
  if (dropline::session) {
    eng::Scene& scene = dropline::session->host->game->scene();
    const eng::Vec2 win = dropline::session->win;
    auto rect = [&](const eng::Object& o) {
      const dropline::WindowRect r = dropline::CanvasToWindow(eng::ComputeCanvasRect(o), win);
      return nlohmann::json{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
    };
    j["window"] = {{"w", win.x}, {"h", win.y}};
    j["buttons"] = nlohmann::json::array();
    for (eng::Button* b : dropline::ShownButtons(scene))
      j["buttons"].push_back({{"label", b->label}, {"rect", rect(b->GetObject())}});
    if (eng::TextInputField* f = dropline::ShownTextField(scene))
      j["field"] = {{"text", f->text}, {"rect", rect(f->GetObject())}};
    j["firstMenu"] = dropline::FirstMenuStartButton(scene) != nullptr;
  }
  text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// Every stored key with its value, as one JSON object, read through the game's store.
EMSCRIPTEN_KEEPALIVE const char* dropline_prefs() {
  static std::string text;
  nlohmann::json j = nlohmann::json::object();
  if (dropline::session)
    for (const auto& e : dropline::session->host->prefs->Entries())
      j[e.key] = e.type == eng::PrefsStore::Type::Int ? nlohmann::json(e.intValue) : nlohmann::json(e.text);
  text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// The frame figures since the page started: work per frame in the game, simulation and rendering.
EMSCRIPTEN_KEEPALIVE const char* dropline_frame_stats() {
  static std::string text;
  const dropline::WebSession* s = dropline::session;
  text = s ? s->stats.Summary(dropline::Seconds(s->wallStart, SDL_GetPerformanceCounter())) : std::string();
  return text.c_str();
}
}
