#pragma once
// The rules of seasons and stages as plain values: the stored season codes, how a win advances
// the stored progress, which level names a stage refuses, and the course texture sequence.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dropline::season_rules {

inline constexpr int kSeasonCount = 5;
inline constexpr int kStageCount = 3;
inline constexpr int kFirstSeasonCode = 10001;
// Stored after the fifth season's last stage: the next race draws a season to play on with.
inline constexpr int kRolledOverCode = 60001;

constexpr int CodeOfSeason(int n) { return n * 10000 + 1; }
constexpr bool IsSeasonCode(int32_t v) { return v % 10000 == 1 && v / 10000 >= 1 && v / 10000 <= 6; }
// The episode number shown for a code: the code's ten-thousands.
int EpisodeOf(int code);

// The two most recent level-name hashes, newest first (the stored "LvlOne" and "LvlTwo").
struct RecentLevels {
  int32_t last = 0;
  int32_t before = 0;
};

// What the game keeps between races.
struct Progress {
  int seasonCode = kFirstSeasonCode;
  RecentLevels recent;
  int stage = 1;  // 1 to 3
};

// The progress stored after winning `won.stage` with the level name hashed `drawn`. The third
// stage ends the episode: the next season starts at stage 1 with no recent levels.
Progress AfterWin(const Progress& won, int32_t drawn);

// A stage refuses the level names raced most recently: stage 1 the last one, stage 2 both.
bool LevelRefused(int stage, const RecentLevels& recent, int32_t hash);
// Whether any of the first `count` names would pass (count 0: the empty name).
bool AnyLevelAccepted(int stage, const RecentLevels& recent, const std::vector<std::string>& names, size_t count);
// 0 or the hash of one of the seasons' level names: the only values the game stores.
bool IsLevelHash(int32_t value, const std::array<std::vector<std::string>, kSeasonCount>& names);

inline constexpr int kTextureCount = 6;
// After the last texture the sequence goes back to the third.
constexpr int NextTexture(int t) { return t < kTextureCount - 1 ? t + 1 : t - 3; }

// Picks among `weights` with the uniform value u in [0, 1]: -1 for an empty list, the last entry
// when rounding leaves u past every weight.
int ChooseWeighted(const std::vector<float>& weights, float u);

}  // namespace dropline::season_rules
