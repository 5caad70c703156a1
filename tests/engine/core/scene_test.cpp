// Scenes by build index, objects kept across loads, and game-owned state.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "probe.h"

namespace core_test {
namespace {

// Boot (0) and race (1) scenes, each with one probed object named after it.
void SetBootAndRace(eng::Game& game, Log& log) {
  // The builder keeps a reference to the log, so the log must outlive the game. It runs again on
  // every load of its index, making a fresh object and probe.
  game.SetSceneBuilder(0, [&log](eng::Scene& s) { AddProbe(s.Create("Boot"), log, "boot"); });
  game.SetSceneBuilder(1, [&log](eng::Scene& s) { AddProbe(s.Create("Race"), log, "race"); });
}

TEST(Scenes, LoadHappensAtTheEndOfTheFrameThatAsks) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  SetBootAndRace(game, log);
  game.LoadSceneNow(0);
  // Held as a Ref because the object is destroyed by the load; the Ref then tests false, where a
  // plain pointer would dangle.
  eng::Ref<eng::Object> boot(game.scene().Find("Boot"));
  ASSERT_TRUE(boot);
  const int loads = game.SceneLoads();

  Probe& asker = *boot->Get<Probe>();
  bool bootSeenAfterTheRequest = false;
  asker.onFrame = [&](Probe& p) {
    p.game().LoadScene(1);
    // Read straight after the request, in the same callback: the old scene must still be whole and
    // current.
    bootSeenAfterTheRequest = game.scene().Find("Boot") && game.scene().BuildIndex() == 0;
  };
  bool seenByRoutine = false;
  // The pointers are passed as parameters because a coroutine keeps its parameters in its own
  // frame. Captures would live in the temporary lambda, which is gone by the time the routine
  // resumes.
  asker.StartRoutine([](eng::Game* g, bool* seen) -> eng::Routine {
    // One step's wait ends within the single frame run below, so the routine resumes before that
    // frame's load.
    co_await eng::Wait{kDt};
    *seen = g->scene().BuildIndex() == 0;
  }(&game, &seenByRoutine));
  game.Frame(kDt);

  EXPECT_TRUE(bootSeenAfterTheRequest);
  EXPECT_TRUE(seenByRoutine);
  EXPECT_EQ(game.scene().BuildIndex(), 1);
  EXPECT_EQ(game.SceneLoads(), loads + 1);
  EXPECT_FALSE(boot);
  EXPECT_EQ(game.scene().Find("Boot"), nullptr);
  ASSERT_NE(game.scene().Find("Race"), nullptr);
  EXPECT_EQ(Count(log, "race:create"), 1);
  EXPECT_EQ(Count(log, "boot:destroyed"), 1);
}

TEST(Scenes, LoadAskedBetweenFramesHappensAtTheEndOfTheNextFrame) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  SetBootAndRace(game, log);
  game.LoadSceneNow(0);
  game.LoadScene(1);
  // The request alone changes nothing; the index moves only once a frame has run.
  EXPECT_EQ(game.scene().BuildIndex(), 0);
  game.Frame(kDt);
  EXPECT_EQ(game.scene().BuildIndex(), 1);
  // The boot scene ran its frame before going.
  EXPECT_EQ(Of(log, "boot"), (Log{"boot:create", "boot:first", "boot:step", "boot:frame", "boot:destroyed"}));
}

TEST(Scenes, CreationRunsOnceTheWholeSceneIsBuilt) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  eng::Object* partnerSeen = nullptr;
  int valueSeen = 0;
  game.SetSceneBuilder(1, [&](eng::Scene& s) {
    Probe& early = AddProbe(s.Create("early"), log, "early");
    // Assigned after the probe was added, which works only because OnCreate waits for the builder
    // to return.
    early.onCreate = [&](Probe& p) {
      partnerSeen = p.scene().Find("late");
      valueSeen = partnerSeen ? partnerSeen->Get<Probe>()->value : 0;
    };
    Probe& late = AddProbe(s.Create("late"), log, "late");
    // Set last, so early can read 42 only if creation callbacks run after the whole builder.
    late.value = 42;
    log.push_back("built");
  });
  game.LoadSceneNow(1);
  EXPECT_EQ(log, (Log{"built", "early:create", "late:create"}));
  EXPECT_EQ(partnerSeen, game.scene().Find("late"));
  EXPECT_EQ(valueSeen, 42);
}

TEST(Scenes, KeptObjectsSurviveLoadsWithTheirBehavioursStillRunning) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  SetBootAndRace(game, log);
  game.LoadSceneNow(0);
  eng::Object& kept = game.scene().Create("kept");
  // Set on the parent alone; the child carries no flag of its own and stays because its parent
  // does.
  kept.keepAcrossLoads = true;
  eng::Object& keptChild = game.scene().Create("keptChild", &kept);
  AddProbe(kept, log, "K");
  AddProbe(keptChild, log, "KC");
  Frames(game, 2);

  // Goes to the other scene, back, and away again, so the kept objects pass through three loads.
  for (int load : {1, 0, 1}) {
    const int framesBefore = Count(log, "K:frame");
    game.LoadScene(load);
    game.Frame(kDt);
    EXPECT_EQ(game.scene().BuildIndex(), load);
    EXPECT_EQ(game.scene().Find("kept"), &kept);
    EXPECT_EQ(game.scene().Find("keptChild"), &keptChild);
    EXPECT_EQ(keptChild.Parent(), &kept);
    EXPECT_EQ(&kept.GetScene(), &game.scene());
    Frames(game, 2);
    // One frame that ends in the load plus two after it make three. The same starting count serves
    // both probes, as they were added together and have run equally often.
    EXPECT_EQ(Count(log, "K:frame") - framesBefore, 3) << load;
    EXPECT_EQ(Count(log, "KC:frame") - framesBefore, 3) << load;
  }
  EXPECT_EQ(Count(log, "K:create"), 1);
  EXPECT_EQ(Count(log, "KC:create"), 1);
  EXPECT_EQ(Count(log, "K:first"), 1);
  // Once from LoadSceneNow(0) and once from the middle load; race is likewise built by the first
  // and third.
  EXPECT_EQ(Count(log, "boot:create"), 2);
  EXPECT_EQ(Count(log, "race:create"), 2);
}

TEST(Scenes, WhatTheNewSceneBuildsOnAKeptObjectIsCreatedBeforeItsFirstFrame) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  eng::Object& kept = game.scene().Create("kept");
  kept.keepAcrossLoads = true;
  AddProbe(kept, log, "K");
  eng::Object& shownLater = game.scene().Create("shownLater", &kept);
  // Made inactive before its probe is added, so that probe's OnCreate is still owed when the new
  // scene's builder shows the object.
  shownLater.SetActive(false);
  AddProbe(shownLater, log, "S");
  game.SetSceneBuilder(1, [&log](eng::Scene& s) {
    eng::Object& k = *s.Find("kept");
    AddProbe(s.Create("child", &k), log, "C");
    AddProbe(k, log, "A");
    // Relies on order: kept must be the scene's first object, and shownLater its first child,
    // having been parented before "child" was made.
    s.Objects().front()->Children().front()->SetActive(true);
  });
  game.LoadScene(1);
  game.Frame(kDt);
  // The load comes at the end of the frame, so only creation has run; first, step and frame follow
  // in the next one.
  for (const char* id : {"C", "A", "S"}) EXPECT_EQ(Of(log, id), Log{std::string(id) + ":create"}) << id;
  game.Frame(kDt);
  for (const char* id : {"C", "A", "S"})
    EXPECT_EQ(Of(log, id), (Log{std::string(id) + ":create", std::string(id) + ":first", std::string(id) + ":step",
                                std::string(id) + ":frame"}))
        << id;
  // Its creation ran in the earlier scene and must not be repeated by the load.
  EXPECT_EQ(Count(log, "K:create"), 1);
}

TEST(GameState, RaceSlotsReadEmptyAfterALoadWhileTheFlagsStay) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  SetBootAndRace(game, log);
  game.LoadSceneNow(1);
  dropline::RaceState& race = dropline::Race(game);
  Seam(race).runners[0] = game.scene().Find("Race");
  Seam(race).qualified = true;
  Seam(race).qualifyingCount = 3;
  ASSERT_TRUE(race.Runners()[0]);
  // Loads the same index again, so a new object named "Race" exists afterwards. The slot must
  // still read empty, since it refers to the old object and not to a name.
  game.LoadScene(1);
  game.Frame(kDt);
  // The state belongs to the game, so the reference taken before the load stays good.
  EXPECT_EQ(&dropline::Race(game), &race);
  EXPECT_FALSE(race.Runners()[0]);
  EXPECT_EQ(race.Runners()[0].Get(), nullptr);
  EXPECT_TRUE(race.Qualified());
  EXPECT_EQ(race.QualifyingCount(), 3);
}

TEST(GameState, TwoGamesInOneProcessHaveIndependentState) {
  eng::Game a(eng::GameConfig{}, eng::Services{});
  eng::Game b(eng::GameConfig{}, eng::Services{});
  Seam(dropline::Race(a)).qualified = true;
  Seam(dropline::Race(a)).playerName = "Ann";
  // The slot is filled in a only, so the checks below can tell shared state from separate state.
  Seam(dropline::Race(a)).runners[0] = &a.scene().Create("player");
  EXPECT_NE(&dropline::Race(a), &dropline::Race(b));
  EXPECT_FALSE(dropline::Race(b).Qualified());
  EXPECT_FALSE(dropline::Race(b).PlayerName().has_value());
  EXPECT_FALSE(dropline::Race(b).Runners()[0]);
  EXPECT_TRUE(dropline::Race(a).Runners()[0]);
}

TEST(Input, BehavioursReadThePointerStateFedBeforeEachFrame) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  std::vector<bool> seen;
  AddProbe(game.scene().Create("o"), log, "P").onFrame = [&](Probe& p) {
    seen.push_back(p.game().input().pointerHeld);
  };
  // Holds both repeats and changes in each direction, so a value read one frame late or stuck on
  // would show up.
  const std::vector<bool> fed = {false, true, true, false, true};
  for (bool held : fed) {
    game.input().pointerHeld = held;
    game.Frame(kDt);
  }
  EXPECT_EQ(seen, fed);
}

}  // namespace
}  // namespace core_test
