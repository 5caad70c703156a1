// The browser's window: the shared frame on a WebGL 2 canvas, with the frames paced by the
// browser (requestAnimationFrame), touches as the pointer, the page's visibility as focus, the
// store in IndexedDB and the phone's on-screen keyboard through the page.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "app/host/quit.h"
#include "app/platform/haptics_web.h"
#include "app/platform/sdl_events.h"
#include "app/platform/store_web.h"
#include "app/platform/web_session.h"
#include "app/platform/window.h"
#include "app/render/gl.h"
#include "app/ui/imgui_context.h"

namespace dropline {

namespace {

// The game has focus while the page is shown and its window focused.
void UpdateFocus(WebSession& s) {
  if (s.frame->Input().SetFocus(s.windowFocus && s.pageVisible))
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
  static_cast<WebSession*>(arg)->frame->Input().Quit();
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
  s.frame->Input().Quit();
  FlushStore();
  emscripten_cancel_main_loop();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);  // closes the device: no music over a stopped game
  ShowGameEnded();
}

// The page's own window events: its focus. True for every window event.
bool WindowEvent(WebSession& s, const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return false;
  if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    s.windowFocus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    UpdateFocus(s);
  }
  return true;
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

// One animation frame: the shared frame between the page's key release and the store's flush.
void Frame(void* arg) {
  auto& s = *static_cast<WebSession*>(arg);
  const Uint64 frameStart = SDL_GetPerformanceCounter();
  const auto dt = static_cast<float>(SdlSeconds(s.last, frameStart));
  s.last = frameStart;
  s.frame->Begin();
  ReleasePageKey(s);
  const bool hadEvent = PollEvents(s.frame->Input(), [&s](const SDL_Event& e) { return WindowEvent(s, e); });
  s.frame->Simulate(dt);
  const Uint64 simEnd = SDL_GetPerformanceCounter();
  // After the timing: the advice is the test's work, not the game's.
  if (s.adviceAsked && !s.game.Session().Paused()) s.adviceHolds = s.advisor.WantsHold(s.game.Game());
  // The browser shows the frame when this returns; one not drawn leaves the last one shown.
  if (s.frame->Draw(hadEvent) == WindowFrame::Drawn::Drawn)
    s.frame->Count(SdlSeconds(frameStart, simEnd) * 1000.0, SdlSeconds(simEnd, SDL_GetPerformanceCounter()) * 1000.0);
  FlushStore();
}

bool OpenCanvas(WebSession& s) {
  GlWindowRequest request;
  request.major = 3;
  request.minor = 0;
  request.profile = SDL_GL_CONTEXT_PROFILE_ES;
  // Resizable: SDL then sizes the canvas by its CSS box, which the page makes the whole screen.
  request.x = request.y = SDL_WINDOWPOS_UNDEFINED;
  request.width = 540;
  request.height = 960;
  request.what = "a WebGL 2 canvas";
  return s.canvas.Open(request, std::cerr);
}

bool StartGame(WebSession& s, const PlayOptions& options, BotKind botKind) {
  WatchStoreWrites();  // before the store opens its file
  // Web Audio through SDL; the page starts it at the first touch or key (web/audio.js), since
  // a browser plays nothing before a gesture.
  s.game.OpenSound(options.prefsPath, std::cerr);
  WindowGame::Start start;
  start.haptics = std::make_unique<WebHaptics>();
  start.quit = [&s] { QuitGame(s); };
  start.settingsSaved = [] { MarkStoreChanged(); };
  if (!s.game.StartGame(options, botKind, std::move(start), std::cerr)) return false;
  FlushStore();
  Bot* bot = botKind != BotKind::Idle ? &s.game.GetBot() : nullptr;
  s.frame = std::make_unique<WindowFrame>(s.game.Game(), s.game.Session(), s.drawing, s.canvas, bot, "WebGL");
  return true;
}

}  // namespace

void PageSurface::SceneCovered(int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int RunWindow(const PlayOptions& options) {
  BotKind botKind;
  if (!ParseWindowPlayer(options.player, botKind, std::cerr)) return 2;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::cerr << "dropline: SDL cannot start: " << SDL_GetError() << '\n';
    return 1;
  }
  auto* s = new WebSession;  // lives with the page: the main loop never returns here
  if (!OpenCanvas(*s)) return 1;
  CreateImGuiContext();
  s->canvas.InitUi();
  s->drawing.Init("#version 300 es", std::cerr);
  if (!CompileScene(s->drawing.renderer, "WebGL")) return 1;
  if (!StartGame(*s, options, botKind)) return 1;
  s->last = s->wallStart = SDL_GetPerformanceCounter();
  SetCurrentWebSession(s);  // the page keyboard and the read-only hooks reach it from now on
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
  dropline::WebSession* s = dropline::CurrentWebSession();
  if (!s || (key != 1 && key != 2)) return;
  dropline::ReleasePageKey(*s);
  const SDL_Keycode code = key == 1 ? SDLK_BACKSPACE : SDLK_RETURN;
  dropline::PushKey(code, true);
  s->releaseKey = code;
}
}
