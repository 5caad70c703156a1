/*
 * Works out season and stage progress from plain values, without reading or writing the prefs.
 * Level names are compared by LevelNameHash only, so two names with the same hash count as the
 * same level.
 */
#include "game/level/season_rules.h"

#include <cstdlib>
#include <string_view>

#include "game/level/level_name_hash.h"

namespace dropline::season_rules {

// The division drops the last four digits: 30001 gives episode 3.
int EpisodeOf(int code) { return std::abs(code / 10000); }

Progress AfterWin(const Progress& won, int32_t drawn) {
  Progress next = won;
  switch (won.stage) {
    case 1:
      next.recent = {drawn, won.recent.last};
      next.stage = 2;
      break;
    case 2:
      next.recent.last = drawn;
      next.stage = 3;
      break;
    default:
      // Adding 10000 moves on one season: 20001 becomes 30001, and 50001 becomes kRolledOverCode.
      next.seasonCode = won.seasonCode + 10000;
      next.recent = {};
      next.stage = 1;
      break;
  }
  return next;
}

bool LevelRefused(int stage, const RecentLevels& recent, int32_t hash) {
  if (stage == 1) return hash == recent.last;
  if (stage == 2) return hash == recent.last || hash == recent.before;
  return false;
}

bool AnyLevelAccepted(int stage, const RecentLevels& recent, const std::vector<std::string>& names, size_t count) {
  if (count == 0) return !LevelRefused(stage, recent, LevelNameHash(std::string_view{}));
  for (size_t i = 0; i < count && i < names.size(); ++i)
    if (!LevelRefused(stage, recent, LevelNameHash(std::string_view{names[i]}))) return true;
  return false;
}

bool IsLevelHash(int32_t value, const std::array<std::vector<std::string>, kSeasonCount>& names) {
  // Zero stands for no recent level, which is what AfterWin leaves at the end of an episode.
  if (value == 0) return true;
  for (const auto& list : names)
    for (const std::string& name : list)
      if (LevelNameHash(name) == value) return true;
  return false;
}

// Walks the list, taking each weight off the scaled value. Weights 1 and 3 with u = 0.5 start at
// 2; that is not below 1, so 1 remains, which is below 3, and entry 1 is chosen. With u = 1
// nothing matches and the last entry is returned.
int ChooseWeighted(const std::vector<float>& weights, float u) {
  if (weights.empty()) return -1;
  float sum = 0;
  for (float w : weights) sum += w;
  float value = sum * u;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (value < weights[i]) return static_cast<int>(i);
    value -= weights[i];
  }
  return static_cast<int>(weights.size()) - 1;
}

}  // namespace dropline::season_rules
