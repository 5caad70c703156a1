/*
 * Puts a dark see-through ImGui window over the whole game, lays a title and the menu entries in a
 * centred column, and hands back the entry clicked in that frame. Both functions take their
 * wording from Label, so the glyphs collected before the frame are the ones drawn in it. The menu
 * and the settings are only read: acting on a click is left to the caller.
 */
#include "app/ui/pause_overlay.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "imgui.h"

namespace dropline {

namespace {

std::string Label(PauseMenu::Item item, const AudioSettings& s) {
  switch (item) {
    case PauseMenu::Item::Resume: return "Resume";
    case PauseMenu::Item::Sound: return s.sound ? "Sound: on" : "Sound: off";
    case PauseMenu::Item::Music: return s.music ? "Music: on" : "Music: off";
    case PauseMenu::Item::Quit: return "Quit";
  }
  return "";
}

constexpr const char* kTitle = "PAUSED";

}  // namespace

// The texts are joined without separators because the atlas needs only their characters, not their
// bounds.
std::string PauseOverlayTexts(const AudioSettings& settings) {
  std::string all = kTitle;
  for (PauseMenu::Item item : PauseMenu::kItems) all += Label(item, settings);
  return all;
}

std::optional<PauseMenu::Item> DrawPauseOverlay(const PauseMenu& menu, const AudioSettings& settings,
                                                eng::Vec2 window) {
  std::optional<PauseMenu::Item> chosen;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(window.x, window.y));
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("##pause", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
  // Everything scales from the window height: at 1000 pixels unit is 50, so a row is 60 tall, a
  // gap 17.5 and the column 350 wide, or 70% of a narrower window.
  const float unit = std::max(8.0f, window.y / 20.0f);
  const float w = std::min(window.x * 0.7f, unit * 7), h = unit * 1.2f, gap = unit * 0.35f;
  const float total = static_cast<float>(PauseMenu::kItems.size()) * (h + gap) + h;
  float y = (window.y - total) * 0.5f;
  const float x = (window.x - w) * 0.5f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImGui::SetWindowFontScale(std::max(0.3f, h * 0.45f / ImGui::GetFontSize()));
  const char* title = kTitle;
  ImFont* font = ImGui::GetFont();
  const float titlePx = h * 0.75f;
  const ImVec2 ts = font->CalcTextSizeA(titlePx, FLT_MAX, 0, title);
  dl->AddText(font, titlePx, ImVec2((window.x - ts.x) * 0.5f, y + (h - ts.y) * 0.5f), IM_COL32(255, 255, 255, 255),
              title);
  y += h + gap;
  for (PauseMenu::Item item : PauseMenu::kItems) {
    const std::string text = Label(item, settings);
    // The entries share the name "##item", so the pushed enum value is what keeps their ImGui IDs
    // apart.
    ImGui::PushID(static_cast<int>(item));
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    if (ImGui::InvisibleButton("##item", ImVec2(w, h))) chosen = item;
    const bool picked = menu.Selected() == item, hovered = ImGui::IsItemHovered();
    // The keys' pick wins over the mouse hover when both fall on one entry.
    const ImU32 fill = picked    ? IM_COL32(255, 170, 30, 255)
                       : hovered ? IM_COL32(90, 90, 110, 255)
                                 : IM_COL32(60, 60, 75, 255);
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), fill, h * 0.25f);
    const ImVec2 s = ImGui::CalcTextSize(text.c_str());
    dl->AddText(ImVec2(x + (w - s.x) * 0.5f, y + (h - s.y) * 0.5f), IM_COL32(255, 255, 255, 255), text.c_str());
    ImGui::PopID();
    y += h + gap;
  }
  ImGui::End();
  ImGui::PopStyleVar();
  return chosen;
}

}  // namespace dropline
