#pragma once
// Draws the pause menu over the game with Dear ImGui: the entries in a column, the one the
// keys picked highlighted. Returns the entry clicked this frame, if any.
#include <optional>
#include <string>

#include "app/audio/audio_settings.h"
#include "app/session/pause_menu.h"
#include "engine/core/math.h"

namespace dropline {

// Every text the overlay draws (in ImGui's default font), for the font atlas before the frame.
std::string PauseOverlayTexts(const AudioSettings& settings);

std::optional<PauseMenu::Item> DrawPauseOverlay(const PauseMenu& menu, const AudioSettings& settings, eng::Vec2 window);

}  // namespace dropline
