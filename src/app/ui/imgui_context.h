#pragma once
// The ImGui context both windows start with: nothing written to disk, no caret blink (a blinking
// caret would redraw an idle menu twice a second).
#include "imgui.h"

namespace dropline {

inline void CreateImGuiContext() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigInputTextCursorBlink = false;
  ImGui::StyleColorsDark();
}

}  // namespace dropline
