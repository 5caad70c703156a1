#pragma once
// Where tests stage a moment of the level director: the state it keeps for others, writable.
#include "game/level/level_director.h"

namespace dropline {

struct LevelDirectorTestSeam {
  int& stage;
  bool& runnersSpawned;

  static LevelDirectorTestSeam Of(LevelDirector& d) { return {d.stage_, d.runnersSpawned_}; }
};

// Seam(director).stage = 2;
inline LevelDirectorTestSeam Seam(LevelDirector& director) { return LevelDirectorTestSeam::Of(director); }

}  // namespace dropline
