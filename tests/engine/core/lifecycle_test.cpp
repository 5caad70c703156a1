// Behaviour lifecycle and the order of work inside a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/game.h"
#include "probe.h"

namespace core_test {
namespace {

// The ways an object comes to be: built by a scene builder, made at run time, or copied.
struct Origin {
  const char* what;
  // Makes an object named "o" carrying probe "E" (enabled) and probe "D" (disabled).
  std::function<eng::Object&(eng::Game&, Log&)> make;
};

// Both probes go on while "o" is shown, and "D" is disabled only afterwards. Made at run time, "D"
// logs its creation inside AddProbe, before SetEnabled runs. In a builder the creation calls wait
// until the builder returns, when "D" is already disabled, and the tests expect them all the same.
void AddEnabledAndDisabled(eng::Object& o, Log& log) {
  AddProbe(o, log, "E");
  AddProbe(o, log, "D").SetEnabled(false);
}

const Origin kOrigins[] = {
    {"built by the scene builder",
     [](eng::Game& g, Log& log) -> eng::Object& {
       // The game keeps this builder, which holds log by reference, so the log must outlive the
       // game.
       g.SetSceneBuilder(3, [&log](eng::Scene& s) { AddEnabledAndDisabled(s.Create("o"), log); });
       g.LoadSceneNow(3);
       return *g.scene().Find("o");
     }},
    {"made at run time",
     [](eng::Game& g, Log& log) -> eng::Object& {
       eng::Object& o = g.scene().Create("o");
       AddEnabledAndDisabled(o, log);
       return o;
     }},
    {"copied from a template",
     [](eng::Game& g, Log& log) -> eng::Object& {
       // Adding probes to a template must log nothing. The copied probes carry the template's log
       // pointer and id, so a creation call on the template would show up as a second "E:create".
       eng::Object& t = g.templates().Create("o");
       AddEnabledAndDisabled(t, log);
       return g.scene().Instantiate(t, {}, {});
     }},
};

TEST(Lifecycle, CreationRunsOnceWhenBuiltOrCopiedAlsoForADisabledBehaviour) {
  for (const Origin& origin : kOrigins) {
    Log log;
    eng::Game game(ExactConfig(), eng::Services{});
    origin.make(game, log);
    // Checked before any frame has run: creation doesn't wait for the first frame.
    EXPECT_EQ(log, (Log{"E:create", "D:create"})) << origin.what;
    Frames(game, 3);
    EXPECT_EQ(Count(log, "E:create"), 1) << origin.what;
    EXPECT_EQ(Count(log, "E:frame"), 3) << origin.what;
    // Its creation is the whole log of "D": three frames bring it no first-frame, step or
    // per-frame call.
    EXPECT_EQ(Of(log, "D"), Log{"D:create"}) << origin.what;
  }
}

// Each case hides the probe by another route and hands back the object to show. Creation must then
// run inside SetActive(true) itself, once, and the first-frame call must wait for the next frame.
TEST(Lifecycle, ObjectMadeHiddenIsCreatedWhenFirstShown) {
  struct Case {
    const char* what;
    // Makes a hidden probe "H" and returns the object whose showing reveals it.
    std::function<eng::Object&(eng::Game&, Log&)> make;
  };
  const Case cases[] = {
      {"built hidden",
       [](eng::Game& g, Log& log) -> eng::Object& {
         g.SetSceneBuilder(3, [&log](eng::Scene& s) {
           eng::Object& o = s.Create("o");
           AddProbe(o, log, "H");
           o.SetActive(false);
         });
         g.LoadSceneNow(3);
         // Taken from the object list because Find skips hidden objects and would return null
         // here.
         return *g.scene().Objects().front();
       }},
      {"built under a hidden parent",
       [](eng::Game& g, Log& log) -> eng::Object& {
         g.SetSceneBuilder(3, [&log](eng::Scene& s) {
           eng::Object& p = s.Create("p");
           p.SetActive(false);
           AddProbe(s.Create("o", &p), log, "H");
         });
         g.LoadSceneNow(3);
         // The parent was created first, so it is the front object. Showing it reveals "o", whose
         // own flag was never cleared.
         return *g.scene().Objects().front();
       }},
      {"hidden at run time before its behaviour is added",
       [](eng::Game& g, Log& log) -> eng::Object& {
         eng::Object& o = g.scene().Create("o");
         // The order matters: on a shown object at run time, adding the probe would log its
         // creation at once.
         o.SetActive(false);
         AddProbe(o, log, "H");
         return o;
       }},
      {"copied from a hidden template",
       [](eng::Game& g, Log& log) -> eng::Object& {
         eng::Object& t = g.templates().Create("o");
         AddProbe(t, log, "H");
         t.SetActive(false);
         return g.scene().Instantiate(t, {}, {});
       }},
      {"copied under a hidden parent",
       [](eng::Game& g, Log& log) -> eng::Object& {
         eng::Object& t = g.templates().Create("o");
         AddProbe(t, log, "H");
         eng::Object& p = g.scene().Create("p");
         p.SetActive(false);
         // The template itself is shown here; only the parent given to the copy hides it, so that
         // parent is what the case returns.
         g.scene().Instantiate(t, {}, {}, &p);
         return p;
       }},
  };
  for (const Case& c : cases) {
    Log log;
    eng::Game game(ExactConfig(), eng::Services{});
    eng::Object& reveal = c.make(game, log);
    Frames(game, 2);
    EXPECT_EQ(log, Log{}) << c.what;
    reveal.SetActive(true);
    EXPECT_EQ(log, Log{"H:create"}) << c.what;
    game.Frame(kDt);
    EXPECT_EQ(log, (Log{"H:create", "H:first", "H:step", "H:frame"})) << c.what;
    // Hiding and showing again must not repeat the creation call.
    reveal.SetActive(false);
    reveal.SetActive(true);
    EXPECT_EQ(Count(log, "H:create"), 1) << c.what;
  }
}

TEST(Lifecycle, DisabledBehaviourGetsNoFrameCallsAndEnablingResumesThem) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  Probe& p = AddProbe(game.scene().Create("o"), log, "P");
  // Too late to hold back creation, which AddProbe has already logged.
  p.SetEnabled(false);
  Frames(game, 3);
  EXPECT_EQ(log, Log{"P:create"});

  log.clear();
  p.SetEnabled(true);
  game.Frame(kDt);
  // Being disabled for three frames did not use up the first-frame call; it comes with the first
  // frame after enabling.
  EXPECT_EQ(log, (Log{"P:first", "P:step", "P:frame"}));

  log.clear();
  p.SetEnabled(false);
  Frames(game, 2);
  EXPECT_EQ(log, Log{});
  p.SetEnabled(true);
  game.Frame(kDt);
  // The first-frame call was spent earlier, so a second enabling brings back only the step and
  // per-frame calls.
  EXPECT_EQ(log, (Log{"P:step", "P:frame"}));
}

TEST(Lifecycle, FirstFrameComesJustBeforeTheFirstStepOrPerFrameCall) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  // Made during another behaviour's per-frame call: created at once, first calls next frame.
  AddProbe(game.scene().Create("maker"), log, "M").onFrame = [&log](Probe& m) {
    // FrameCount already reads 1 during the first frame, so "N" is made once, in that frame, and
    // not again in the later ones.
    if (m.game().FrameCount() == 1) AddProbe(m.scene().Create("made"), log, "N");
  };
  game.Frame(kDt);
  EXPECT_EQ(log, (Log{"M:create", "M:first", "M:step", "M:frame", "N:create"}));

  // A frame too short for a physics step: the first frame call precedes the per-frame call.
  log.clear();
  // Half a step, 1/64 s, is too little for physics, so no "step" entry appears. The time is
  // carried over, and the next half frame completes one step of 1/32 s.
  game.Frame(kDt / 2);
  EXPECT_EQ(log, (Log{"N:first", "M:frame", "N:frame"}));
  log.clear();
  game.Frame(kDt / 2);
  EXPECT_EQ(log, (Log{"M:step", "N:step", "M:frame", "N:frame"}));
}

TEST(Lifecycle, FocusAndPauseReachShownBehavioursWithTheirState) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  AddProbe(game.scene().Create("a"), log, "A");
  AddProbe(game.scene().Create("b"), log, "B");
  log.clear();
  game.SetFocus(false);
  game.SetFocus(true);
  game.SetPaused(true);
  game.SetPaused(false);
  // No frame runs in this test: the calls arrive inside SetFocus and SetPaused, each change
  // reaching both probes before the next one is made.
  EXPECT_EQ(log, (Log{"A:blur", "B:blur", "A:focus", "B:focus", "A:pause", "B:pause", "A:resume", "B:resume"}));
}

TEST(FrameOrder, StepsThenFrameCallsThenRoutinesThenDestroysThenTheRequestedLoad) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  game.SetSceneBuilder(1, [&log](eng::Scene& s) {
    log.push_back("build");
    AddProbe(s.Create("c"), log, "C");
  });
  eng::Scene& s = game.scene();
  Probe& a = AddProbe(s.Create("a"), log, "A");
  AddProbe(s.Create("b"), log, "B");
  eng::Object& x = s.Create("x");
  AddProbe(x, log, "X");
  // The wait is as long as the single frame below, 2/32 s, so the routine resumes in that frame
  // and its place in the order can be seen.
  a.StartRoutine(NoteAfter(&log, "routine", 2 * kDt));
  // Both requests come from the first probe's per-frame call, yet "B" and "X" still get theirs:
  // the destroy and the load are held back until the routines have run. The load comes last, so
  // "X" is logged as destroyed before the rest of the old scene.
  a.onFrame = [&x](Probe& p) {
    p.scene().Destroy(&x);
    p.game().LoadScene(1);
  };
  log.clear();

  game.Frame(2 * kDt);                                                             // two physics steps
  EXPECT_EQ(log, (Log{"A:first", "B:first", "X:first",                             //
                      "A:step", "B:step", "X:step", "A:step", "B:step", "X:step",  //
                      "A:frame", "B:frame", "X:frame",                             //
                      "routine",                                                   //
                      "X:destroyed",                                               //
                      "A:destroyed", "B:destroyed", "build", "C:create"}));
  EXPECT_EQ(game.scene().BuildIndex(), 1);
}

// A frame counts for at most 0.1 s. A stall of 5 s therefore runs 0.1 / 0.02 = 5 steps rather than
// 250, while 0.05 s stays below the cap and runs two steps with 0.01 s left over.
TEST(FrameOrder, FrameStepIsCappedSoAStallCannotExplodeThePhysicsStepCount) {
  struct Case {
    float dt;
    int steps;  // of 0.02 s
  };
  for (Case c : {Case{5.0f, 5}, Case{0.25f, 5}, Case{0.1f, 5}, Case{0.05f, 2}, Case{0.02f, 1}, Case{0, 0}}) {
    Log log;
    eng::Game game(eng::GameConfig{}, eng::Services{});
    AddProbe(game.scene().Create("o"), log, "P");
    game.Frame(c.dt);
    EXPECT_EQ(Count(log, "P:step"), c.steps) << c.dt;
    // The cap applies to the time that behaviours read as well, so DeltaTime and Time agree with
    // the steps that ran.
    EXPECT_FLOAT_EQ(game.DeltaTime(), std::min(c.dt, 0.1f)) << c.dt;
    EXPECT_NEAR(game.Time(), std::min(c.dt, 0.1f), 1e-9) << c.dt;
  }
}

// A frame of 1/60 s is shorter than a 0.02 s step, so some frames run one step and others none,
// with the remainder carried over. Neither length is exact in binary; checking each second on its
// own shows that rounding neither drops nor adds a step over ten seconds.
TEST(FrameOrder, SixtiethOfASecondFramesGiveFiftyPhysicsStepsEachSecond) {
  Log log;
  eng::Game game(eng::GameConfig{}, eng::Services{});
  AddProbe(game.scene().Create("o"), log, "P");
  for (int second = 1; second <= 10; ++second) {
    const int before = Count(log, "P:step");
    Frames(game, 60, 1.0f / 60);
    EXPECT_EQ(Count(log, "P:step") - before, 50) << "second " << second;
  }
  EXPECT_EQ(Count(log, "P:frame"), 600);
}

}  // namespace
}  // namespace core_test
