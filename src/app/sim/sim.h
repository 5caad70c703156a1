#pragma once
// `dropline sim`: plays races headless through the game's own flow, one JSON line a race.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "app/sim/bot.h"
#include "game/vocabulary.h"

namespace CLI {
class App;
}

namespace dropline {

struct SimOptions {
  int races = 1;
  uint64_t seed = 1;
  int season = 0;  // 1-5: every race starts from this season (0: follow the store)
  int stage = 0;   // 1-3: every race starts from this stage (0: follow the store)
  BotKind player = BotKind::Idle;
  std::string name = names::kDefaultPlayerName;
  bool giveUp = false;
  std::string prefsPath;    // empty: a fresh store in memory
  bool shareStore = false;  // a store another game process holds: play from a copy in memory
  float frameStep = 1.0f / 60.0f;
  double undecidedAfter = 180;  // game seconds from GO
  bool stats = false;           // one closing line on err: game seconds played per wall second
};

// Returns the exit code: 0, or 1 after an internal error (message on err).
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);
// The same, handing each race's record (a JSON object) to onRecord; false stops early.
int RunSimRecords(const SimOptions& options, const std::function<bool(const nlohmann::json&)>& onRecord,
                  std::ostream& err);

void AddSimCommand(CLI::App& app, int& exitCode);

}  // namespace dropline
