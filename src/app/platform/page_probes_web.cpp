// Read-only hooks for the page's test. Each returns text that stays valid until the next call.
#include <emscripten.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host/scene_query.h"
#include "app/platform/sdl_window.h"
#include "app/platform/web_session.h"
#include "app/ui/layout.h"
#include "app/ui/ui_hit.h"
#include "game/race_state.h"

namespace {

using dropline::WebSession;

nlohmann::json RectJson(const eng::Object& o, eng::Vec2 win) {
  const dropline::WindowRect r = dropline::CanvasToWindow(eng::ComputeCanvasRect(o), win);
  return nlohmann::json{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
}

std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

WebSession* current = nullptr;

}  // namespace

namespace dropline {

// Here, with the hooks: nothing else calls them, and a file of the static library that nothing
// calls is left out of the page, exports and all.
void SetCurrentWebSession(WebSession* session) { current = session; }
WebSession* CurrentWebSession() { return current; }

}  // namespace dropline

extern "C" {

// The player's climber's height on the wall; NaN when there is none.
EMSCRIPTEN_KEEPALIVE double dropline_player_y() {
  dropline::WebSession* s = dropline::CurrentWebSession();
  if (!s) return NAN;
  eng::Object* player = dropline::Race(s->game.Game()).Player();
  return player ? static_cast<double>(player->transform().Position().y) : NAN;
}

// Whether the game's pointer is held this frame: 1 or 0.
EMSCRIPTEN_KEEPALIVE int dropline_pointer_held() {
  dropline::WebSession* s = dropline::CurrentWebSession();
  return s && s->game.Game().input().pointerHeld ? 1 : 0;
}

// Whether a practised player would hold now (the smart bot's wish, without its reaction time: the
// asking and the touch that follows take their own): 1 or 0. Worked out from the first asking on.
EMSCRIPTEN_KEEPALIVE int dropline_advised_hold() {
  dropline::WebSession* s = dropline::CurrentWebSession();
  if (!s) return 0;
  s->adviceAsked = true;
  return s->adviceHolds ? 1 : 0;
}

// The shown buttons and text field with their window rectangles (CSS pixels), as JSON.
EMSCRIPTEN_KEEPALIVE const char* dropline_ui() {
  static std::string text;
  nlohmann::json j = nlohmann::json::object();
  if (dropline::WebSession* s = dropline::CurrentWebSession()) {
    eng::Scene& scene = s->game.Game().scene();
    const eng::Vec2 win = s->frame->Window();
    j["window"] = {{"w", win.x}, {"h", win.y}};
    j["buttons"] = nlohmann::json::array();
    for (eng::Button* b : dropline::ShownButtons(scene))
      j["buttons"].push_back({{"label", b->label}, {"rect", RectJson(b->GetObject(), win)}});
    if (eng::TextInputField* f = dropline::ShownTextField(scene))
      j["field"] = {{"text", f->text}, {"rect", RectJson(f->GetObject(), win)}};
    j["firstMenu"] = dropline::FirstMenuStartButton(scene) != nullptr;
  }
  text = Dump(j);
  return text.c_str();
}

// Every stored key with its value, as one JSON object, read through the game's store.
EMSCRIPTEN_KEEPALIVE const char* dropline_prefs() {
  static std::string text;
  nlohmann::json j = nlohmann::json::object();
  if (dropline::WebSession* s = dropline::CurrentWebSession())
    for (const auto& e : s->game.GetHost().prefs->Entries())
      j[e.key] = e.type == eng::PrefsStore::Type::Int ? nlohmann::json(e.intValue) : nlohmann::json(e.text);
  text = Dump(j);
  return text.c_str();
}

// The frame figures since the page started: work per frame in the game, simulation and rendering.
EMSCRIPTEN_KEEPALIVE const char* dropline_frame_stats() {
  static std::string text;
  const dropline::WebSession* s = dropline::CurrentWebSession();
  text = s ? s->frame->Stats().Summary(dropline::SdlSeconds(s->wallStart, SDL_GetPerformanceCounter())) : std::string();
  return text.c_str();
}
}
