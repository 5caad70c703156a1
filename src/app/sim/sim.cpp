/*
 * Runs races without a window and reports each as a JSON record. The command's callback settles
 * the options and calls RunSim, which prints what RunSimRecords hands it. RunSimRecords alternates
 * the bot's input with a game frame and watches the scene load count: a load closes the current
 * RaceRecorder's record and, if the new scene is a race and more are wanted, starts the next
 * recorder. Between loads the recorder observes every frame, so a record holds what was seen up to
 * the frame before the load. Exit code 1 covers a store in use, a failed start, a stall or failed
 * output.
 */
#include "app/sim/sim.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/cli/cli.h"
#include "app/host/host.h"
#include "app/host/scene_query.h"
#include "engine/services/prefs_store.h"
#include "game/level/level_director.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/runners/climber.h"
#include "game/runners/rival_controller.h"

namespace dropline {

namespace {

using nlohmann::json;

// With --stats: at the end of the run, the game time played against the wall time it took.
class SimStats {
 public:
  SimStats(const eng::Game& game, std::ostream* out)
      : game_(game), out_(out), gameStart_(game.Time()), wallStart_(std::chrono::steady_clock::now()) {}
  SimStats(const SimStats&) = delete;
  SimStats& operator=(const SimStats&) = delete;
  // Printing here covers every return of RunSimRecords after the start, the stalled one included;
  // a null stream means no line was asked for.
  ~SimStats() {
    if (!out_) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    const double played = game_.Time() - gameStart_;
    char line[160];
    std::snprintf(line, sizeof line, "sim-stats: %.1f game s in %.3f wall s, %.0f game s per wall s\n", played, wall,
                  wall > 0 ? played / wall : 0.0);
    *out_ << line << std::flush;
  }

 private:
  const eng::Game& game_;
  std::ostream* out_;
  double gameStart_;
  std::chrono::steady_clock::time_point wallStart_;
};

struct RunnerTrack {
  std::string slot;
  eng::Ref<eng::Object> object;
  // Looked up once: a runner keeps its components for the race.
  eng::Ref<Climber> climber;
  eng::Ref<RivalController> rival;
  bool wasDead = false;
  int deaths = 0;
  std::optional<double> finish;
  int unsticks = -1;  // rivals only
};

// Null once the runner's object is gone or when it has no Climber, which the helpers below read as
// not enabled, not dead and no facing point.
const Climber* ClimberOf(const RunnerTrack& r) { return r.object.Get() ? r.climber.Get() : nullptr; }

bool ControllerEnabled(const RunnerTrack& r) {
  const Climber* c = ClimberOf(r);
  return c && c->Enabled();
}

bool RunnerDead(const RunnerTrack& r) {
  const Climber* c = ClimberOf(r);
  return c && c->IsDead();
}

eng::Object* FacingPoint(const RunnerTrack& r) {
  const Climber* c = ClimberOf(r);
  return c ? c->facingPoint.Get() : nullptr;
}

// Integers stay JSON numbers; entries of other types are written as their text.
json PrefsSnapshot(eng::PrefsStore& prefs) {
  json j = json::object();
  for (auto& e : prefs.Entries()) {
    if (e.type == eng::PrefsStore::Type::Int) j[e.key] = e.intValue;
    else j[e.key] = e.text;
  }
  return j;
}

// Watches one race scene. The empty optionals carry its phase: no go_ means the runners have not
// been released, no decision_ means the result is open. Observe fills them in that order, and
// times are game seconds from go_.
class RaceRecorder {
 public:
  RaceRecorder(eng::Game& game, int number) : game_(game) {
    record_["race"] = number;
    director_.Reset(FindBehaviour<LevelDirector>(game.scene()));
    if (LevelDirector* d = director_.Get()) {
      record_["season"] = d->SeasonCode();
      record_["episode"] = season_rules::EpisodeOf(d->SeasonCode());
      record_["stage"] = d->Stage();
    }
  }

  // Called after every frame of this race scene.
  void Observe() {
    RaceState& race = Race(game_);
    // The player may not exist in the first frames, so tracking waits until the race has one.
    if (!tracked_ && race.Player()) Track(race);
    if (!tracked_) return;
    double now = game_.Time();
    bool enabled = ControllerEnabled(runners_[0]);
    // GO is the player's Climber turning from disabled to enabled; without the disabled phase seen
    // first, one enabled from the start would count as released.
    if (!enabled) sawHeld_ = true;
    if (!go_ && sawHeld_ && enabled) {
      go_ = now;
      json names = json::array();
      for (size_t i = 1; i < runners_.size(); ++i)
        if (eng::Object* o = runners_[i].object.Get(); o && o->ActiveInHierarchy()) names.push_back(o->Name());
      record_["rivals"] = names;
    }
    if (!go_) return;
    // Read before this frame's result is taken, so deaths and distances in the deciding frame
    // still count, and later ones do not.
    bool decided = decision_.has_value();
    for (auto& r : runners_) {
      eng::Object* o = r.object.Get();
      if (!o || !o->ActiveInHierarchy()) continue;
      if (const RivalController* n = r.rival.Get()) r.unsticks = n->Unsticks();
      bool dead = RunnerDead(r);
      // Counts the change to dead, not the frames spent dead: alive, dead, dead, alive, dead makes
      // 2 deaths.
      if (dead && !r.wasDead && !decided) ++r.deaths;
      r.wasDead = dead;
      // After GO a disabled Climber is taken as finished. The first such frame fixes the time,
      // even when the race is already decided.
      if (!r.finish && !ControllerEnabled(r)) r.finish = now - *go_;
      if (!dead && !r.finish && !decided) {
        if (eng::Object* f = FacingPoint(r)) {
          eng::Vec3 p = o->transform().Position();
          eng::Vec3 q = f->transform().Position();
          maxWall_ = std::max(maxWall_, q.x - p.x);
          minWall_ = std::min(minWall_, q.x - p.x);
          maxLane_ = std::max(maxLane_, std::fabs(p.z - q.z));
        }
      }
    }
    // Must follow the loop above, so that rivals finishing in this same frame are counted as
    // ahead: with two finished, the place is 3.
    if (!decided && race.Decided()) {
      decision_ = now - *go_;
      won_ = race.Qualified();
      int ahead = 0;
      for (size_t i = 1; i < runners_.size(); ++i)
        if (runners_[i].finish) ++ahead;
      place_ = ahead + 1;
    }
    if (LevelDirector* d = director_.Get(); d && d->Advanced()) level_ = d->DrawnLevelName();
  }

  bool Decided() const { return decision_.has_value(); }
  bool Released() const { return go_.has_value(); }
  double SinceGo() const { return go_ ? game_.Time() - *go_ : 0; }

  // Results never reached become null rather than dropping out of the record. A place is given
  // only for a won race, and unsticks lists only slots where a RivalController was seen.
  json Record(eng::PrefsStore& prefs) {
    if (!record_.contains("rivals")) record_["rivals"] = json::array();
    record_["outcome"] = !decision_ ? "undecided" : (won_ ? "won" : "knocked_out");
    record_["place"] = decision_ && won_ ? json(place_) : json(nullptr);
    record_["time"] = decision_ ? json(*decision_) : json(nullptr);
    json finish = json::object(), deaths = json::object(), unsticks = json::object();
    for (auto& r : runners_) {
      const std::string& key = r.slot;
      finish[key] = r.finish ? json(*r.finish) : json(nullptr);
      deaths[key] = r.deaths;
      if (r.unsticks >= 0) unsticks[key] = r.unsticks;
    }
    record_["finish"] = finish;
    record_["deaths"] = deaths;
    record_["unsticks"] = unsticks;
    record_["max_wall_distance"] = tracked_ ? json(maxWall_) : json(nullptr);
    record_["min_wall_distance"] = tracked_ ? json(minWall_) : json(nullptr);
    record_["max_lane_distance"] = tracked_ ? json(maxLane_) : json(nullptr);
    record_["level"] = level_ ? json(*level_) : json(nullptr);
    record_["prefs"] = PrefsSnapshot(prefs);
    return record_;
  }

 private:
  void Track(RaceState& race) {
    tracked_ = true;
    static constexpr std::array<const char*, names::kSlotCount> kSlotNames{"player", "npc1", "npc2", "npc3"};
    runners_.clear();
    // An empty slot still gets an entry, which keeps index 0 the player and gives finish and
    // deaths a key for every slot.
    for (size_t slot = 0; slot < kSlotNames.size(); ++slot) {
      RunnerTrack t;
      t.slot = kSlotNames[slot];
      t.object = race.Runners()[slot];
      if (eng::Object* o = t.object.Get()) {
        t.climber.Reset(o->Get<Climber>());
        t.rival.Reset(o->Get<RivalController>());
      }
      runners_.push_back(std::move(t));
    }
  }

  eng::Game& game_;
  eng::Ref<LevelDirector> director_;  // looked up once: the scene this recorder watches keeps it
  json record_ = json::object();
  bool tracked_ = false;
  bool sawHeld_ = false;
  std::vector<RunnerTrack> runners_;
  std::optional<double> go_, decision_;
  bool won_ = false;
  int place_ = 0;
  // The limits start far beyond any real distance so that the first measurement replaces both.
  float maxWall_ = -1e9f, minWall_ = 1e9f, maxLane_ = 0;
  std::optional<std::string> level_;
};

}  // namespace

// A failed write makes the callback return false, which ends the run with code 0; the flag turns
// that into an error afterwards.
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
  bool written = true;
  const int code = RunSimRecords(
      options,
      [&](const json& record) {
        // Stored names are raw bytes; invalid UTF-8 is printed as U+FFFD instead of throwing.
        out << record.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
        written = static_cast<bool>(out);
        return written;
      },
      err);
  if (written) return code;
  err << "dropline sim: could not write the output\n";
  return 1;
}

int RunSimRecords(const SimOptions& options, const std::function<bool(const json&)>& onRecord, std::ostream& err) {
  HostOptions hostOptions;
  hostOptions.prefsPath = options.prefsPath;
  hostOptions.seed = options.seed;
  std::ostringstream warnings;
  std::unique_ptr<Host> host = CreateHost(std::move(hostOptions), warnings);
  // Checked before the warnings are passed on, so a refused store gives this one message alone.
  if (host && host->prefs->HeldByAnotherProcess() && !options.shareStore) {
    err << "dropline sim: " << options.prefsPath
        << " is in use by another Dropline process (--share-store plays from a copy in memory)\n";
    return 1;
  }
  err << warnings.str();
  if (!host || !host->game) {
    err << "dropline sim: the game could not be started\n";
    return 1;
  }
  eng::Game& game = *host->game;
  eng::PrefsStore& prefs = *host->prefs;
  if (options.season > 0 || options.stage > 0) {
    // Writing the store again before each race load overrides the progress made in the race
    // before, so with --season 2 every race starts in season 2.
    game.SetBeforeLoad([&](int index) {
      if (index != scenes::kRace) return;
      if (options.season > 0) prefs.SetInt(keys::kSeason, season_rules::CodeOfSeason(options.season));
      if (options.stage > 0) prefs.SetInt(keys::kStage, options.stage);
    });
  }
  Bot bot(options.player, options.name, options.seed, options.giveUp);

  std::optional<RaceRecorder> current;
  // Declared after host, so it is destroyed first and can still read the game's clock.
  const SimStats stats(game, options.stats ? &err : nullptr);
  int printed = 0;
  int giveUpsAtStart = 0;
  int seenLoads = game.SceneLoads();
  double sceneStarted = game.Time();
  // With the default of 180 this is 300 s from the scene's load. A GO at 10 s makes the undecided
  // limit act at about 190 s, long before it.
  const double stallLimit = options.undecidedAfter + 120;  // no GO or no reload for this long is a fault
  while (printed < options.races) {
    bot.BeforeFrame(game);
    game.Frame(options.frameStep);
    if (game.SceneLoads() != seenLoads) {
      seenLoads = game.SceneLoads();
      sceneStarted = game.Time();
      if (current) {
        ++printed;
        json record = current->Record(prefs);
        // The counter runs over the whole simulation, so only an increase since this race's start
        // marks it as given up.
        record["gave_up"] = bot.GiveUps() > giveUpsAtStart;
        bool more = onRecord(record);
        current.reset();
        if (!more) return 0;
      }
      if (printed < options.races && game.scene().BuildIndex() == scenes::kRace) current.emplace(game, printed + 1);
      giveUpsAtStart = bot.GiveUps();
      continue;
    }
    if (current) {
      current->Observe();
      // Loading the race scene again raises the load count, and the check after a coming frame
      // then closes this record as undecided.
      if (!current->Decided() && current->Released() && current->SinceGo() > options.undecidedAfter)
        game.LoadScene(scenes::kRace);  // undecided: move on with the same store
    }
    if (game.Time() - sceneStarted > stallLimit) {
      err << "dropline sim: no progress for " << stallLimit << " s of game time in scene " << game.scene().BuildIndex()
          << "\n";
      return 1;
    }
  }
  return 0;
}

namespace {

// Sim's own option handles, kept for their counts: 0 tells a default from a value that was typed.
struct SimOwnOptions {
  const CLI::Option* seed;
  const CLI::Option* name;
  const CLI::Option* prefs;
  const CLI::Option* player;
};

// `dropline --prefs P --seed 3 sim` plays as `dropline sim --prefs P --seed 3`; sim's own
// options win, and $DROPLINE_PREFS stands in for a --prefs given nowhere.
void TakeOptionsBeforeSim(const CLI::App& cmd, SimOptions& opts, std::string& player, const SimOwnOptions& own) {
  const CLI::App* top = cmd.get_parent();
  auto before = [top](const char* option) -> std::optional<std::string> {
    const CLI::Option* o = top ? top->get_option_no_throw(option) : nullptr;
    if (!o || o->count() == 0) return std::nullopt;
    return o->results().back();
  };
  if (own.seed->count() == 0)
    if (auto v = before("--seed")) opts.seed = std::stoull(*v);  // already checked by the top level
  if (own.name->count() == 0)
    if (auto v = before("--name")) opts.name = *v;
  if (own.player->count() == 0)
    if (auto v = before("--player")) player = *v;
  // An empty variable is ignored, which keeps prefsPath empty and the store in memory.
  if (own.prefs->count() == 0) {
    if (auto v = before("--prefs")) opts.prefsPath = *v;
    else if (const char* env = std::getenv("DROPLINE_PREFS"); env && *env) opts.prefsPath = env;
  }
  opts.name = FitName(opts.name);
}

}  // namespace

void AddSimCommand(CLI::App& app, int& exitCode) {
  auto* cmd = app.add_subcommand("sim", "play races headless with a bot for the player; one JSON line a race");
  // Shared with the callback because parsing happens after this function returns, and the options
  // write straight into these objects.
  auto opts = std::make_shared<SimOptions>();
  auto player = std::make_shared<std::string>("idle");
  cmd->add_option("--races", opts->races, "race-scene loads to play")->check(CLI::Range(1, 1000000));
  CLI::Option* seed = cmd->add_option("--seed", opts->seed, "random seed")
                          ->check(CLI::Validator([](std::string& text) { return SeedProblem(text); }, "N"));
  cmd->add_option("--season", opts->season, "start every race in this season")->check(CLI::Range(1, 5));
  cmd->add_option("--stage", opts->stage, "start every race at this stage")->check(CLI::Range(1, 3));
  cmd->add_option("--player", *player, "idle, hold, smart or random")
      ->check(CLI::IsMember({"idle", "hold", "smart", "random"}));
  CLI::Option* name = cmd->add_option("--name", opts->name, "name typed in the first menu");
  cmd->add_flag("--give-up", opts->giveUp,
                "give every lost race up: leave the app for one frame while the lose menu is shown, so the next race "
                "is stage 1 of the season with the first menu");
  CLI::Option* prefs = cmd->add_option("--prefs", opts->prefsPath,
                                       "store to play from (default: $DROPLINE_PREFS, else a fresh one in memory)");
  cmd->add_flag("--share-store", opts->shareStore, "play from a copy of a store another game process holds");
  cmd->add_flag("--stats", opts->stats, "at the end, print game seconds played per wall second on stderr");
  auto json = std::make_shared<bool>(false);
  cmd->add_flag("--json", *json, "output is JSON lines (always)");
  cmd->footer(
      "usage: dropline sim [--races N] [--seed S] [--season 1-5] [--stage 1-3] "
      "[--player idle|hold|smart|random] [--name NAME] [--give-up] [--prefs PATH] [--share-store] [--stats]");
  CLI::Option* playerOption = cmd->get_option("--player");
  // exitCode is captured by reference, so the caller's variable has to outlive parsing.
  cmd->callback([cmd, opts, player, json, seed, name, prefs, playerOption, &exitCode] {
    TakeOptionsBeforeSim(*cmd, *opts, *player, {seed, name, prefs, playerOption});
    // A --player taken from before sim has not passed the IsMember check above, so it can still
    // fail here.
    if (!ParseBotKind(*player, opts->player)) {
      exitCode = ReportWrongCall(*cmd, "--player: '" + *player + "' is not idle, hold, smart or random");
      return;
    }
    exitCode = RunSim(*opts, std::cout, std::cerr);
  });
}

}  // namespace dropline
