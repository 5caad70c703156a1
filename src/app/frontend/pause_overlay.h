#pragma once
// Draws the pause menu over the game with Dear ImGui: the entries in a column, the one the
// keys picked highlighted. Returns the entry clicked this frame, if any.
#include <optional>

#include "app/audio_settings.h"
#include "app/pause_menu.h"
#include "engine/core/math.h"

namespace dropline {

std::optional<PauseMenu::Item> DrawPauseOverlay(const PauseMenu& menu, const AudioSettings& settings, eng::Vec2 window);

}  // namespace dropline
