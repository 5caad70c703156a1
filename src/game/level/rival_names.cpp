#include "game/level/rival_names.h"

#include <algorithm>
#include <string_view>

#include "engine/core/utf.h"
#include "game/level/stored_values.h"
#include "game/prefs_keys.h"

namespace dropline::rival_names {

namespace {

constexpr int kPoolSize = static_cast<int>(kPool.size());
constexpr int kNamesPulled = 60;

// The walk through the pool: one on, and from the last name back to the sixth from the end.
constexpr int NextPoolPosition(int p) { return p == kPoolSize - 1 ? p - 5 : p + 1; }

// Rival names the game stores come from the pool or the standings: never empty, always UTF-8.
// Any other stored name is treated as missing, so it is not copied into the place keys.
bool IsStoredName(std::string_view name) { return !name.empty() && eng::IsValidUtf8(name); }

void ReadPlaces(std::vector<std::string>& names, const eng::PrefsStore& prefs,
                std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (auto name = stored::Text(prefs, key); name && IsStoredName(*name)) names.push_back(*name);
}

}  // namespace

std::optional<std::string> PlayerName(const eng::PrefsStore& prefs, const std::optional<std::string>& known) {
  if (auto stored = stored::Text(prefs, keys::kPlayerName)) return stored;
  return known;
}

std::vector<std::string> ForStage(int stage, const eng::PrefsStore& prefs, eng::Random& random,
                                  const std::optional<std::string>& player) {
  std::vector<std::string> names;
  if (stage == 1) {
    // Finish line and standings tell runners apart by name, so no rival may carry the player's.
    int p = random.Range(0, kPoolSize);
    while (names.size() < static_cast<size_t>(kNamesPulled)) {
      if (!(player && *player == kPool[static_cast<size_t>(p)])) names.emplace_back(kPool[static_cast<size_t>(p)]);
      p = NextPoolPosition(p);
    }
  } else if (stage == 2) {
    ReadPlaces(names, prefs, {keys::kFirstPlace, keys::kSecondPlace, keys::kThirdPlace});
    FillMissing(names, 2, random, player);
  } else if (stage == 3) {
    ReadPlaces(names, prefs, {keys::kFirstPlace, keys::kSecondPlace});
    FillMissing(names, 1, random, player);
  }
  return names;
}

// Place keys go missing when the player took a rival's name (the place rule deletes that row
// too) or the store was edited; the race still needs a name for every rival that runs.
void FillMissing(std::vector<std::string>& names, size_t needed, eng::Random& random,
                 const std::optional<std::string>& player) {
  if (names.size() >= needed) return;
  auto usable = [&](const char* name) {
    return std::find(names.begin(), names.end(), name) == names.end() && !(player && *player == name);
  };
  int p = random.Range(0, kPoolSize);
  for (int i = 0; i < kNamesPulled && names.size() < needed; ++i) {
    if (usable(kPool[static_cast<size_t>(p)])) names.emplace_back(kPool[static_cast<size_t>(p)]);
    p = NextPoolPosition(p);
  }
  // A walk that starts near the end only visits the last six names.
  for (const char* name : kPool)
    if (names.size() < needed && usable(name)) names.emplace_back(name);
}

}  // namespace dropline::rival_names
