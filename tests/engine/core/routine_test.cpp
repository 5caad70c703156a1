// Timed routines: coroutines that wait seconds of frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game.h"
#include "probe.h"

namespace core_test {
namespace {

// Waits each duration in turn and notes "tag@frame" after each.
eng::Routine NoteFrames(Log* log, eng::Game* game, std::string tag, std::vector<double> waits) {
  // Each wait starts when the one before has ended, so the noted frames add up. The tag and the
  // list are taken by value, which gives the coroutine its own copies to use after the caller's
  // are gone.
  for (double w : waits) {
    co_await eng::Wait{w};
    log->push_back(tag + "@" + std::to_string(game->FrameCount()));
  }
}

// Sets *freed when the coroutine frame goes, however the routine ends.
struct FreedFlag {
  bool* freed;
  // Runs when the routine finishes and also when its suspended coroutine frame is destroyed, since
  // both destroy the locals.
  ~FreedFlag() { *freed = true; }
};
// Waits 16 frames of 1/32 s. "acted" without an early end means it was resumed; freed without
// "acted" means it was dropped while waiting.
eng::Routine Guarded(Log* log, bool* freed) {
  FreedFlag flag{freed};
  co_await eng::Wait{0.5};
  log->push_back("acted");
}

TEST(Routines, RunAtOnceUpToTheirFirstWait) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  Probe& p = AddProbe(game.scene().Create("o"), log, "P");
  log.clear();
  // The log is passed as a parameter, not captured. Captures live in the lambda object, which is
  // gone after this statement, while parameters are copied into the coroutine frame and survive
  // the wait.
  p.StartRoutine([](Log* l) -> eng::Routine {
    l->push_back("before");
    co_await eng::Wait{1};
    l->push_back("after");
  }(&log));
  EXPECT_EQ(log, Log{"before"});
  EXPECT_EQ(game.PendingRoutines(), 1u);

  p.StartRoutine([](Log* l) -> eng::Routine {
    l->push_back("no wait");
    co_return;
  }(&log));
  EXPECT_EQ(log, (Log{"before", "no wait"}));
  // The second routine ended inside StartRoutine, so only the first is still pending.
  EXPECT_EQ(game.PendingRoutines(), 1u);
}

TEST(Routines, WaitSecondsOfFrameTimeAndActAfterEachWait) {
  struct Case {
    const char* what;
    std::vector<double> waits;
    Log acts;  // frames of 1/32 s
  };
  // A quarter second is 8 frames. In the mixed case 0.5 s ends on frame 16, 0.125 s four frames
  // later on 20, and the zero wait on 21: even an empty wait lasts until the next frame.
  const Case cases[] = {
      {"five quarter seconds", {0.25, 0.25, 0.25, 0.25, 0.25}, {"r@8", "r@16", "r@24", "r@32", "r@40"}},
      {"mixed", {0.5, 0.125, 0}, {"r@16", "r@20", "r@21"}},
      {"shorter than a frame", {1.0 / 64}, {"r@1"}},
  };
  for (const Case& c : cases) {
    Log log;
    eng::Game game(ExactConfig(), eng::Services{});
    eng::Object& o = game.scene().Create("o");
    o.Add<Probe>().StartRoutine(NoteFrames(&log, &game, "r", c.waits));
    Frames(game, 48);
    EXPECT_EQ(log, c.acts) << c.what;
    EXPECT_EQ(game.PendingRoutines(), 0u) << c.what;
  }
}

TEST(Routines, WaitEndsOnTheFrameWhoseStepsAddUpToIt) {
  struct Case {
    float dt;
    double wait;
    int frame;
  };
  // The frame is the wait divided by the frame length, such as 1.3 * 60 = 78. These lengths are
  // inexact in binary, so the running sum may fall just short of the wait and must still end it on
  // that frame.
  const Case cases[] = {
      {0.02f, 0.1, 5}, {0.02f, 0.4, 20}, {0.01f, 1.0, 100}, {1.0f / 60, 0.3f, 18}, {1.0f / 60, 1.3, 78},
  };
  for (Case c : cases) {
    Log log;
    eng::Game game(eng::GameConfig{}, eng::Services{});
    game.scene().Create("o").Add<Probe>().StartRoutine(NoteFrames(&log, &game, "r", {c.wait}));
    // The extra frame lets a routine that is one frame late write its wrong number instead of
    // leaving the log empty.
    Frames(game, c.frame + 1, c.dt);
    EXPECT_EQ(log, Log{"r@" + std::to_string(c.frame)}) << c.dt << " s frames, wait " << c.wait;
  }
}

// A wait until a game time ends on the same frame as a wait of the difference started at 0.
TEST(Routines, WaitUntilEndsOnTheFrameThatReachesItsTime) {
  const double times[] = {0.1, 0.4, 1.3, 0};
  for (double until : times) {
    for (float dt : {0.02f, 1.0f / 60}) {
      Log log;
      eng::Game game(eng::GameConfig{}, eng::Services{});
      Probe& p = game.scene().Create("o").Add<Probe>();
      p.StartRoutine(NoteFrames(&log, &game, "wait", {until}));
      p.StartRoutine([](Log* l, eng::Game* g, double t) -> eng::Routine {
        co_await eng::WaitUntil{t};
        l->push_back("until@" + std::to_string(g->FrameCount()));
      }(&log, &game, until));
      // 100 frames cover at least 1.66 s, more than the longest time of 1.3 s.
      Frames(game, 100, dt);
      ASSERT_EQ(log.size(), 2u) << until;
      // Cuts off "until@" and "wait@" to compare the bare frame numbers. The plain wait was
      // started first, so it comes first in the log.
      EXPECT_EQ(log[1].substr(6), log[0].substr(5)) << until << " at " << dt << " s frames";
    }
  }
}

TEST(Routines, WaitCountsFrameTimeAfterTheStallCap) {
  Log log;
  eng::Game game(eng::GameConfig{}, eng::Services{});
  game.scene().Create("o").Add<Probe>().StartRoutine(NoteFrames(&log, &game, "r", {0.25}));
  game.Frame(5.0f);  // counts as 0.1 s
  game.Frame(5.0f);
  EXPECT_EQ(log, Log{});
  // Three capped frames make 0.3 s, the first sum to reach 0.25 s; after two it was 0.2 s.
  game.Frame(5.0f);
  EXPECT_EQ(log, Log{"r@3"});
}

TEST(Routines, OverlapAndAreNeverCancelled) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  Probe& p = game.scene().Create("o").Add<Probe>();
  p.StartRoutine(NoteFrames(&log, &game, "a", {0.25, 0.25, 0.25}));
  Frames(game, 4);
  // Started after frame 4, so their quarter seconds end on frame 12, between the first two acts of
  // "a". Routines that end on the same frame act in the order they were started, "b" before "c".
  p.StartRoutine(NoteFrames(&log, &game, "b", {0.25, 0.25}));
  p.StartRoutine(NoteFrames(&log, &game, "c", {0.25}));
  Frames(game, 6);
  p.SetEnabled(false);  // a disabled behaviour's routines carry on
  Frames(game, 30);
  EXPECT_EQ(log, (Log{"a@8", "b@12", "c@12", "a@16", "b@20", "a@24"}));
}

TEST(Routines, DieWithTheirObject) {
  struct Case {
    const char* what;
    bool keep;  // the owner is kept across loads
    // Gets the game and the routine's owner, and does what should end the routine or, for a kept
    // owner, leave it running.
    std::function<void(eng::Game&, eng::Object&)> end;
    bool acts;
  };
  const Case cases[] = {
      {"object destroyed", false, [](eng::Game& g, eng::Object& o) { g.scene().Destroy(&o); }, false},
      {"parent destroyed", false,
       [](eng::Game& g, eng::Object& o) {
         eng::Object& p = g.scene().Create("p");
         // The owner is not destroyed directly: the routine must also go when its object goes as
         // part of a subtree.
         o.SetParent(&p);
         g.scene().Destroy(&p);
       },
       false},
      {"scene unloaded", false, [](eng::Game& g, eng::Object&) { g.LoadScene(1); }, false},
      {"kept object across a load", true, [](eng::Game& g, eng::Object&) { g.LoadScene(1); }, true},
  };
  for (const Case& c : cases) {
    Log log;
    bool freed = false;
    eng::Game game(ExactConfig(), eng::Services{});
    eng::Object& o = game.scene().Create("o");
    o.keepAcrossLoads = c.keep;
    o.Add<Probe>().StartRoutine(Guarded(&log, &freed));
    Frames(game, 4);
    c.end(game, o);
    Frames(game, 2);
    // After six frames the 16-frame wait is still running. A flag set by now means the routine was
    // dropped, and for the kept object it must still be unset.
    EXPECT_EQ(freed, !c.acts) << c.what;
    // Brings the total to 22 frames, past the end of the wait, so a routine that survived has
    // acted and a dropped one has had its chance to act wrongly.
    Frames(game, 16);
    EXPECT_EQ(log, c.acts ? Log{"acted"} : Log{}) << c.what;
    EXPECT_TRUE(freed) << c.what;
    EXPECT_EQ(game.PendingRoutines(), 0u) << c.what;
  }
}

TEST(Routines, ResumeAfterThePerFrameCallsOfTheFrameInWhichTheirWaitEnds) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  Probe& a = AddProbe(game.scene().Create("a"), log, "A");
  AddProbe(game.scene().Create("b"), log, "B");
  a.onFrame = [&](Probe& self) {
    // Started during frame 1, whose own time doesn't count towards the wait, so two frames' worth
    // ends on frame 3. There "R@3" comes after "B:frame", although its owner is called before "B".
    if (game.FrameCount() == 1) self.StartRoutine(NoteFrames(&log, &game, "R", {2 * kDt}));
  };
  Frames(game, 3);
  EXPECT_EQ(log, (Log{"A:create", "B:create",                                          //
                      "A:first", "B:first", "A:step", "B:step", "A:frame", "B:frame",  //
                      "A:step", "B:step", "A:frame", "B:frame",                        //
                      "A:step", "B:step", "A:frame", "B:frame", "R@3"}));
}

}  // namespace
}  // namespace core_test
