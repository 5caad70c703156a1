#include "app/frame/window_frame.h"

#include <iostream>
#include <optional>

#include "app/render/gl.h"
#include "app/ui/pause_overlay.h"
#include "backends/imgui_impl_opengl3.h"
#include "imgui.h"

namespace dropline {

namespace {

// The pause menu is drawn over the UI; its being up counts in what the frame shows.
constexpr uint64_t kPausedSignature = 0x9e3779b97f4a7c15ull;

}  // namespace

bool CompileScene(SceneRenderer& renderer, const char* glName) {
  std::string problem;
  if (renderer.Compile(problem)) return true;
  std::cerr << "dropline: the " << glName << " renderer failed: " << problem << '\n';
  return false;
}

WindowFrame::WindowFrame(eng::Game& game, PlaySession& session, WindowDrawing& drawing, FrameSurface& surface, Bot* bot,
                         const char* glName)
    : game_(game),
      session_(session),
      drawing_(drawing),
      surface_(surface),
      bot_(bot),
      glName_(glName),
      input_(game, session) {}

void WindowFrame::Begin() { input_.SetWindow(surface_.WindowSize()); }

void WindowFrame::Simulate(float dt) {
  session_.SetPointer(input_.Held());
  bool botHeld = false;
  // The first frame is shown before anyone, bot or person, can act on it.
  if (bot_ && stats_.Count() > 0 && !session_.Paused()) {
    game_.input().pointerHeld = false;
    bot_->BeforeFrame(game_);
    botHeld = game_.input().pointerHeld;
  }
  session_.Frame(dt, botHeld);
}

// The scene's shaders wait until the first frame is shown (under the opaque first menu it draws
// no scene): they are compiled in the first idle frame after it, or by the first frame that
// draws the scene.
bool WindowFrame::SceneReady() { return CompileScene(drawing_.renderer, glName_); }

WindowFrame::Drawn WindowFrame::Draw(bool hadEvent, bool force) {
  // Under an opaque full-window picture the scene is not drawn; an unchanged menu is not drawn
  // again, and the window keeps showing the last frame drawn.
  const eng::Vec2 win = Window();
  const UiFacts uiFacts = uiInspector_.Inspect(game_.scene(), win);
  const uint64_t shown = uiFacts.signature ^ (session_.Paused() ? kPausedSignature : 0);
  if (!redraw_.Due(!uiFacts.coversWindow, hadEvent, shown) && !force) {
    if (stats_.Count() > 0 && !SceneReady()) return Drawn::Failed;
    return Drawn::Skipped;
  }
  int width = 0, height = 0;
  surface_.DrawableSize(width, height);
  if (uiFacts.coversWindow) {
    surface_.SceneCovered(width, height);
  } else {
    if (!SceneReady()) return Drawn::Failed;
    drawing_.renderer.Draw(game_, width, height);
    surface_.SceneDrawn();
  }
  // The UI's presses click once its frame is drawn, between frames.
  if (eng::Button* clicked = DrawUi(width, height)) {
    session_.Clicked();
    clicked->Click();
  }
  return Drawn::Drawn;
}

eng::Button* WindowFrame::DrawUi(int width, int height) {
  UiDrawer& ui = drawing_.ui;
  const eng::Vec2 win = Window();
  if (session_.Paused()) ui.NeedDefaultFont(PauseOverlayTexts(session_.Settings()));
  ui.Prepare(game_.scene(), win);  // the font atlas gains this frame's glyphs before ImGui's frame
  ImGui_ImplOpenGL3_NewFrame();
  surface_.NewUiFrame();
  ImGui::NewFrame();
  // Under the pause menu the game's UI is shown but takes no press and no typing.
  ImGui::BeginDisabled(session_.Paused());
  eng::Button* clicked = ui.Draw(game_.scene(), win);
  ImGui::EndDisabled();
  if (session_.Paused()) {
    clicked = nullptr;
    if (std::optional<PauseMenu::Item> item = DrawPauseOverlay(session_.Menu(), session_.Settings(), win))
      session_.Choose(*item);
  }
  ImGui::Render();
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  return clicked;
}

}  // namespace dropline
