// The race results on their own: what a win stores, a refused level draw, and the ways a lost
// race is given up or retried.
#include "game/level/race_results.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/services/prefs_store.h"
#include "engine/ui/ui.h"
#include "game/level/level_name_hash.h"
#include "game/level/season_rules.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/vocabulary.h"

namespace dropline {
namespace {

namespace rules = season_rules;

// 1/32 is exact in binary, so half a second is exactly 16 frames and frame counts can be compared
// for equality.
constexpr float kDt = 1.0f / 32;

int32_t Hash(std::string_view name) { return LevelNameHash(name); }

// Lends the results its game, scene and routines, and runs the flow under test every frame.
class Host : public eng::Cloneable<Host, eng::Behaviour> {
 public:
  std::function<void(Host&)> onFrame;
  void OnFrame() override {
    if (onFrame) onFrame(*this);
  }
};

// A race scene holding only the results' menus and labels; no confetti, so a win is stored on
// the first draw that passes.
class World {
 public:
  // The constructor already loads the race once, so SceneLoads() is 1 when a test starts, and 2
  // means the race was loaded again.
  World() {
    game.SetSceneBuilder(scenes::kRace, [this](eng::Scene& s) { Build(s); });
    game.LoadSceneNow(scenes::kRace);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) game.Frame(kDt);
  }
  // The outcome lives in the game's race state, not in results, so tests set a win or a knock-out
  // here and let results read it.
  RaceState& race() { return Race(game); }
  // The win is seen: the flow from here on stores the progress.
  void Win() {
    // The order matters: the finish is declared first, then CheckOutcome notices it. Without the
    // second step AdvanceAfterWin does nothing. The ASSERT leaves only this helper when it fails,
    // not the calling test.
    race().DeclareQualified(As<FinishLine>());
    results.CheckOutcome(*host, panel);
    ASSERT_TRUE(results.WinSeen());
  }

  // Declared before game, which holds its address, so the store is built first and destroyed last.
  eng::MemoryPrefsStore prefs;
  eng::Game game{eng::GameConfig{}, eng::Services{&prefs, nullptr, nullptr}};
  RaceResults results;
  RaceResults::Panel panel{nullptr, nullptr};
  Host* host = nullptr;
  // Looked up on each frame through the World, so a test can set it after the load, and the host
  // of a reloaded scene picks it up too.
  std::function<void(Host&)> perFrame;

 private:
  // Runs on each load and points results at the new objects. The results object itself is not
  // recreated, so its other state carries over a reload.
  void Build(eng::Scene& s) {
    host = &s.Create(names::kDirector).Add<Host>();
    host->onFrame = [this](Host& h) {
      if (perFrame) perFrame(h);
    };
    results.winMenu = &s.Create("win menu");
    // Starts hidden, so finding it active later proves that the advance showed it.
    results.winMenu->SetActive(false);
    results.loseMenu = &s.Create("lose menu");
    const char* places[] = {"Fay", "Sam", "Tia"};
    for (size_t k = 0; k < results.placeLabels.size(); ++k) {
      results.placeLabels[k] = &s.Create("place " + std::to_string(k + 1)).Add<eng::TextLabel>();
      results.placeLabels[k]->text = places[k];
    }
    results.retryCountdown = &s.Create("countdown").Add<eng::TextLabel>();
  }
};

// A seed whose first Range(0, max) is want.
uint64_t SeedWithFirstDraw(int max, int want) {
  for (uint64_t seed = 1; seed < 100000; ++seed) {
    eng::Random probe(seed);
    if (probe.Range(0, max) == want) return seed;
  }
  return 0;
}

TEST(RaceResults, WinStoresTheProgressAfterWinOnce) {
  const std::vector<std::string> names{"N1", "N2", "N3"};
  for (int stage = 1; stage <= rules::kStageCount; ++stage) {
    SCOPED_TRACE(stage);
    World w;
    // Another season's levels as the recent ones, so no draw is refused.
    rules::Progress progress{30001, {Hash("Old1"), Hash("Old2")}, stage};
    w.prefs.SetInt(keys::kSeason, progress.seasonCode);
    w.prefs.SetInt(keys::kLastLevel, progress.recent.last);
    w.prefs.SetInt(keys::kLevelBefore, progress.recent.before);
    w.prefs.SetInt(keys::kStage, stage);
    w.prefs.SetInt(keys::kShowFirstMenu, 1);
    w.prefs.SetInt(keys::kCourseTexture, 4);

    // This call comes before the win on purpose: it must leave the stored stage alone.
    w.results.AdvanceAfterWin(*w.host, progress, names, w.panel);
    EXPECT_FALSE(w.results.Advanced()) << "nothing before the win is seen";
    EXPECT_EQ(w.prefs.GetInt(keys::kStage, 0), stage);

    w.Win();
    // Keeps the values from before the call, so the expectation does not depend on what
    // AdvanceAfterWin does to progress.
    const rules::Progress won = progress;
    w.results.AdvanceAfterWin(*w.host, progress, names, w.panel);
    ASSERT_TRUE(w.results.Advanced());
    const std::string drawn = w.results.DrawnLevelName();
    ASSERT_TRUE(drawn == "N1" || drawn == "N2" || drawn == "N3") << drawn;
    // The drawn level is random, so the expected progress is worked out from whichever name came
    // up. This checks that the store agrees with AfterWin, not the rules of AfterWin themselves.
    const rules::Progress next = rules::AfterWin(won, Hash(drawn));
    EXPECT_EQ(w.prefs.GetInt(keys::kSeason, 0), next.seasonCode);
    EXPECT_EQ(w.prefs.GetInt(keys::kLastLevel, 0), next.recent.last);
    EXPECT_EQ(w.prefs.GetInt(keys::kLevelBefore, 0), next.recent.before);
    EXPECT_EQ(w.prefs.GetInt(keys::kStage, 0), next.stage);
    EXPECT_EQ(w.prefs.GetInt(keys::kShowFirstMenu, -1), 0);
    // A finished episode starts its texture sequence afresh.
    EXPECT_EQ(w.prefs.HasKey(keys::kCourseTexture), stage != 3);
    EXPECT_TRUE(w.results.winMenu->ActiveSelf());

    // Later frames store nothing more.
    w.prefs.SetInt(keys::kStage, 9);
    w.results.AdvanceAfterWin(*w.host, progress, names, w.panel);
    EXPECT_EQ(w.prefs.GetInt(keys::kStage, 0), 9);
  }
}

// One stage with its recent levels, and the names that may still be drawn from A, B and C. Stage 1
// refuses only the last level; stage 2 refuses both recent ones.
struct RefusedCase {
  int stage;
  rules::RecentLevels recent;
  std::set<std::string> accepted;
};

TEST(RaceResults, RefusedDrawWaitsForAFrameThatDrawsAnAcceptedLevel) {
  const std::vector<std::string> names{"A", "B", "C"};
  const RefusedCase cases[] = {
      {1, {Hash("A"), 0}, {"B", "C"}},
      {2, {Hash("A"), Hash("B")}, {"C"}},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.stage);
    World w;
    w.prefs.SetInt(keys::kStage, c.stage);
    // The first draw is "A", a recent level.
    const uint64_t seed = SeedWithFirstDraw(3, 0);
    ASSERT_NE(seed, 0u);
    // Seeded after the scene is loaded, so the load cannot use up the chosen draw. Nothing between
    // here and the first AdvanceAfterWin may draw either, Win() included, or "A" would no longer
    // come first.
    w.game.random().Seed(seed);
    rules::Progress progress{10001, c.recent, c.stage};
    w.Win();

    w.results.AdvanceAfterWin(*w.host, progress, names, w.panel);
    // A refused draw must leave no half-stored progress: no last level, the old stage and a hidden
    // win menu.
    EXPECT_FALSE(w.results.Advanced());
    EXPECT_FALSE(w.prefs.HasKey(keys::kLastLevel));
    EXPECT_EQ(w.prefs.GetInt(keys::kStage, 0), c.stage);
    EXPECT_FALSE(w.results.winMenu->ActiveSelf());

    // Each call makes a new attempt, as a frame would. In the stage 2 case one name in three is
    // accepted, so 100 refusals in a row are practically impossible, and the fixed seed makes
    // every run alike.
    for (int frame = 0; frame < 100 && !w.results.Advanced(); ++frame)
      w.results.AdvanceAfterWin(*w.host, progress, names, w.panel);
    ASSERT_TRUE(w.results.Advanced());
    EXPECT_TRUE(c.accepted.count(w.results.DrawnLevelName())) << w.results.DrawnLevelName();
    EXPECT_EQ(w.prefs.GetInt(keys::kLastLevel, 0), Hash(w.results.DrawnLevelName()));
    // The cases use stages 1 and 2 only, so the next stage is a plain + 1 with no return to stage
    // 1.
    EXPECT_EQ(w.prefs.GetInt(keys::kStage, 0), c.stage + 1);
  }
}

// Describes how one lost race ends; givenUp is the expected outcome, not an input.
struct LossCase {
  const char* what;
  bool focused;
  int retryAtFrame;  // -1: never pressed
  bool givenUp;
};

TEST(RaceResults, LossCountdownGivesTheRaceUpUnlessRetryWasPressed) {
  const LossCase cases[] = {
      {"the countdown runs out", true, -1, true},
      {"focus is lost", false, -1, true},
      {"retry pressed, then focus lost", false, 0, false},
      {"retry pressed just before the countdown runs out", true, 150, false},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.prefs.SetInt(keys::kStage, 2);
    w.race().KnockOut(As<FinishLine>());
    bool focused = c.focused;
    // Captures locals by reference, which is fine because the frames that call it all run within
    // this loop pass.
    w.perFrame = [&](Host& h) { w.results.RunRetryCountdown(h, focused); };

    int frame = 0;
    float before = w.results.RetryTime();
    float atLoad = before;
    // Runs until the reload makes SceneLoads() 2, or stops after 400 frames, 12.5 seconds, so a
    // missing load fails the test instead of hanging it. The increment after the loading frame
    // makes frame the number of frames run.
    for (; frame < 400 && w.game.SceneLoads() == 1; ++frame) {
      if (frame == c.retryAtFrame) w.results.Retry(*w.host);
      // Reading the time on both sides of the frame brackets the load: before above the limit and
      // atLoad below it show that the countdown crossed 0.2 on that very frame, neither earlier
      // nor later.
      before = w.results.RetryTime();
      w.Frames(1);
      atLoad = w.results.RetryTime();
      if (w.game.SceneLoads() == 1) {
        // Giving up must not touch the stage ahead of the load, so it is checked on each frame
        // that did not reload.
        EXPECT_EQ(w.prefs.GetInt(keys::kStage, 0), 2) << "frame " << frame;
      }
    }
    ASSERT_EQ(w.game.SceneLoads(), 2) << "the race scene loads again";
    EXPECT_EQ(w.prefs.GetInt(keys::kStage, 0), c.givenUp ? 1 : 2) << "given up: the episode restarts at stage 1";
    if (c.givenUp && c.focused) {
      EXPECT_LT(atLoad, 0.2f);
      EXPECT_GE(before, 0.2f) << "loaded on the frame the countdown ran out";
    }
    if (!c.focused && c.givenUp) {
      EXPECT_EQ(frame, 1) << "a lost focus gives up at once";
    }
    if (c.retryAtFrame >= 0) {
      // The retry's own load, half a second after the press.
      EXPECT_EQ(frame - c.retryAtFrame, 16);
    }
  }
}

TEST(RaceResults, GiveUpShowsTheFirstMenuAndRestartsTheEpisode) {
  World w;
  w.prefs.SetInt(keys::kSeason, 40001);
  w.prefs.SetInt(keys::kStage, 3);
  w.prefs.SetInt(keys::kShowFirstMenu, 0);
  w.race().KnockOut(As<FinishLine>());
  w.results.GiveUp(*w.host);
  // Checked before any frame has run, so GiveUp must store these values within the call; the
  // reload is only expected after the next frame. The default of -1 tells a missing key from a
  // stored 0.
  EXPECT_EQ(w.prefs.GetInt(keys::kShowFirstMenu, -1), 1);
  EXPECT_EQ(w.prefs.GetInt(keys::kStage, -1), 1);
  EXPECT_EQ(w.prefs.GetInt(keys::kSeason, -1), 40001) << "the season is kept";
  w.Frames(1);
  EXPECT_EQ(w.game.SceneLoads(), 2);
}

}  // namespace
}  // namespace dropline
