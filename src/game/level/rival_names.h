#pragma once
// The rivals' names: a walk through a fixed pool at stage 1, the stored standings at stages 2
// and 3, and pool names for any that went missing.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/services/prefs_store.h"

namespace dropline::rival_names {

inline constexpr std::array<const char*, 20> kPool{
    "Bill",   "Rafael", "Cameron", "Anton",   "Cynthia", "Kathryn", "Harrison", "Anabel",  "Jade",  "Avery",
    "Kendal", "Rishi",  "Kristen", "Acevedo", "Shepard", "Romero",  "Hopkins",  "Kaufman", "Scott", "Ryan"};

// The name the player's runner will carry in the coming race: the stored one, which the HUD
// loads at its creation, else the one this run already knows. Rivals are named before the HUD
// is created, so they look it up here.
std::optional<std::string> PlayerName(const eng::PrefsStore& prefs, const std::optional<std::string>& known);

// The names for a race at `stage`: stage 1 draws a start in the pool and walks it, passing over
// the player's name; stages 2 and 3 read the places the last race stored, topped up to the
// rivals still racing.
std::vector<std::string> ForStage(int stage, const eng::PrefsStore& prefs, eng::Random& random,
                                  const std::optional<std::string>& player);

// Adds pool names until `names` holds `needed`, skipping names already there and the player's.
void FillMissing(std::vector<std::string>& names, size_t needed, eng::Random& random,
                 const std::optional<std::string>& player);

}  // namespace dropline::rival_names
