/*
 * Runs the boot, restart, menu and version code inside a real game and checks which scene is
 * loaded and what state is left. Scene 0 is built by a function each test supplies, and scene 1
 * stands for the race unless a test replaces its builder. LoadSceneNow switches at once, while a
 * load asked for by a behaviour shows only after a later Frame, so tests step a frame before
 * reading SceneIndex. The boot tests use an SDK completed by hand where the moment of completion
 * matters, and LocalAnalytics, which completes as frames run, where it doesn't.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/services/analytics.h"
#include "engine/services/haptics.h"
#include "engine/services/local_analytics.h"
#include "engine/services/prefs_store.h"
#include "engine/ui/ui.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/shell/app_version.h"
#include "game/shell/boot_init.h"
#include "game/shell/boot_restart.h"
#include "game/shell/delayed_race_load.h"
#include "game/shell/name_field_mirror.h"
#include "game/shell/skip_level_button.h"

namespace {

// Exact in binary, so summed frame times carry no rounding: 0.5 s is 16 frames and 5 s is 160.
constexpr float kDt = 1.0f / 32;

// An SDK whose initialisations the test completes one by one.
class ManualSdk final : public eng::Analytics {
 public:
  // Only queues the callback, so a test can look at the state between the request and its
  // completion. The index in pending is the order of the Init calls.
  void Init(std::function<void()> onComplete) override { pending.push_back(std::move(onComplete)); }
  void ActivateApp() override { ++activations; }
  bool IsInitialized() const override { return initialized; }
  void Pump() override {}
  // The flag is set first so that the callback already sees a ready SDK. Moving the callback out
  // keeps it alive even if it calls Init and makes pending grow. Its emptied slot stays, so later
  // indexes and the size, which counts Init calls, still hold; complete each index only once.
  void Complete(size_t i) {
    initialized = true;
    auto callback = std::move(pending.at(i));
    callback();
  }
  std::vector<std::function<void()>> pending;
  int activations = 0;
  bool initialized = false;
};

// Scene 0 carries what the test asks for; scene 1 is an empty race scene with a marker.
class ShellWorld {
 public:
  // The SDK belongs to the caller and must outlive this object, as the game keeps a pointer to it.
  // Nothing is loaded here: a test may still replace a builder before its first LoadSceneNow.
  explicit ShellWorld(eng::Analytics& sdk, std::function<void(eng::Scene&)> boot)
      : game(config(), eng::Services{&prefs, &haptics, &sdk}) {
    game.SetSceneBuilder(0, std::move(boot));
    game.SetSceneBuilder(1, [](eng::Scene& s) { s.Create("race"); });
  }
  static eng::GameConfig config() {
    eng::GameConfig c;
    c.fixedStep = kDt;
    return c;
  }
  int SceneIndex() { return game.scene().BuildIndex(); }
  // Includes objects carried over from an earlier scene, which is how a duplicate left by a reload
  // is noticed.
  int CountBootInits() {
    int n = 0;
    for (eng::Behaviour* b : game.scene().Behaviours())
      if (b && dynamic_cast<dropline::BootInit*>(b)) ++n;
    return n;
  }

  // The stores are declared before the game because its constructor takes their addresses: they
  // are built before it and destroyed after it.
  eng::MemoryPrefsStore prefs;
  eng::RecordingHaptics haptics;
  eng::Game game;
};

void BootScene(eng::Scene& s) { s.Create("boot").Add<dropline::BootInit>(); }

// ---------------------------------------------------------------- BootInit

TEST(BootInit, InitialisesAtCreationAndOpensTheRaceOnCompletion) {
  ManualSdk sdk;
  ShellWorld w(sdk, BootScene);
  w.game.LoadSceneNow(0);
  ASSERT_EQ(sdk.pending.size(), 1u);
  EXPECT_TRUE(w.game.scene().Find("boot")->keepAcrossLoads);
  w.game.Frame(kDt);
  EXPECT_EQ(w.SceneIndex(), 0);  // waits for the SDK
  EXPECT_EQ(sdk.activations, 0);

  // Completion activates the app at once but only requests the race scene; the frame below makes
  // the switch.
  sdk.Complete(0);
  EXPECT_EQ(sdk.activations, 1);
  w.game.Frame(kDt);
  EXPECT_EQ(w.SceneIndex(), 1);
  EXPECT_NE(w.game.scene().Find("boot"), nullptr);  // kept for its pause handling
}

TEST(BootInit, ResumeBeforeTheSdkIsReadyInitialisesAgainAndOnlyActivates) {
  ManualSdk sdk;
  ShellWorld w(sdk, BootScene);
  w.game.LoadSceneNow(0);
  w.game.SetPaused(false);
  ASSERT_EQ(sdk.pending.size(), 2u);

  // Completed out of order on purpose. The SDK now reports itself ready, yet this callback only
  // activates: no load is pending, because opening the race belongs to the callback from creation,
  // completed next.
  sdk.Complete(1);  // the resume's initialisation
  EXPECT_EQ(sdk.activations, 1);
  w.game.Frame(kDt);
  EXPECT_EQ(w.SceneIndex(), 0);
  EXPECT_EQ(w.game.PendingLoad(), -1);

  sdk.Complete(0);
  EXPECT_EQ(sdk.activations, 2);
  w.game.Frame(kDt);
  EXPECT_EQ(w.SceneIndex(), 1);
}

TEST(BootInit, PauseSendsNothingAndResumeActivatesOnceReady) {
  struct Case {
    bool paused;
    int activations;
  };
  for (Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.paused ? "pause" : "resume");
    ManualSdk sdk;
    ShellWorld w(sdk, BootScene);
    w.game.LoadSceneNow(0);
    sdk.Complete(0);
    w.game.Frame(kDt);  // now in the race scene
    // Completing the start-up has already activated once, so only the difference counts what the
    // pause or resume adds.
    const int before = sdk.activations;
    w.game.SetPaused(c.paused);
    EXPECT_EQ(sdk.activations - before, c.activations);
    EXPECT_EQ(sdk.pending.size(), 1u);  // no new initialisation
  }
}

TEST(BootInit, ReturningToTheBootSceneKeepsASingleBootInit) {
  eng::LocalAnalytics sdk("", "1.0(9)");
  ShellWorld w(sdk, BootScene);
  w.game.LoadSceneNow(0);
  w.game.Frame(kDt);  // the SDK completes on the frame's pump
  EXPECT_EQ(sdk.Lines().size(), 1u);
  w.game.Frame(kDt);
  ASSERT_EQ(w.SceneIndex(), 1);

  w.game.LoadScene(0);  // a restart
  w.game.Frame(kDt);
  ASSERT_EQ(w.SceneIndex(), 0);
  // The kept BootInit and the one the scene builder has just made exist side by side until the
  // race opens again.
  EXPECT_EQ(w.CountBootInits(), 2);
  w.game.Frame(kDt);  // the new one's initialisation completes and opens the race
  ASSERT_EQ(w.SceneIndex(), 1);
  EXPECT_EQ(w.CountBootInits(), 1);

  // With one BootInit left, a resume adds a single line; a second survivor would answer it too.
  const size_t before = sdk.Lines().size();
  w.game.SetPaused(false);
  EXPECT_EQ(sdk.Lines().size(), before + 1);
}

// ---------------------------------------------------------------- DelayedRaceLoad

TEST(DelayedRaceLoad, OpensTheRaceHalfASecondAfterItsFirstFrame) {
  eng::LocalAnalytics sdk("", "test");
  ShellWorld w(sdk, [](eng::Scene& s) { s.Create("loader").Add<dropline::DelayedRaceLoad>(); });
  w.game.LoadSceneNow(0);
  w.game.Frame(kDt);  // first frame: the wait starts at this frame's time
  const double firstFrame = w.game.Time();
  // Stops one frame short of the limit: 15 frames end 15/32 s after the first one, still in scene
  // 0, and the frame after the loop lands on exactly 0.5 s.
  while (w.game.Time() + kDt < firstFrame + 0.5) {
    w.game.Frame(kDt);
    ASSERT_EQ(w.SceneIndex(), 0) << "at " << w.game.Time();
  }
  w.game.Frame(kDt);
  EXPECT_EQ(w.SceneIndex(), 1);
}

// ---------------------------------------------------------------- Restart

TEST(BootRestart, AdClosedReturnsToTheBootSceneAtOnce) {
  eng::LocalAnalytics sdk("", "test");
  ShellWorld w(sdk, [](eng::Scene& s) { s.Create("boot marker"); });
  // Replaces the default race scene, so the restart starts from scene 1 and a return to scene 0
  // can be told apart.
  w.game.SetSceneBuilder(1, [](eng::Scene& s) { s.Create("restart").Add<dropline::BootRestart>(); });
  w.game.LoadSceneNow(1);
  w.game.scene().Find("restart")->Get<dropline::BootRestart>()->OnInterstitialClosed();
  w.game.Frame(kDt);
  EXPECT_EQ(w.SceneIndex(), 0);
}

TEST(BootRestart, RoutinesReturnToTheBootSceneAfterFiveSecondsUnlessTheirSceneGoes) {
  using Starter = eng::Routine (dropline::BootRestart::*)();
  struct Case {
    const char* name;
    Starter start;
  };
  const Case cases[] = {{"RestartLater", &dropline::BootRestart::RestartLater},
                        {"RestartLaterWithReward", &dropline::BootRestart::RestartLaterWithReward}};
  for (const Case& c : cases) {
    for (bool sceneReloaded : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sceneReloaded ? ", scene reloaded first" : ""));
      eng::LocalAnalytics sdk("", "test");
      ShellWorld w(sdk, [](eng::Scene& s) { s.Create("boot marker"); });
      w.game.SetSceneBuilder(1, [](eng::Scene& s) { s.Create("restart").Add<dropline::BootRestart>(); });
      w.game.LoadSceneNow(1);
      dropline::BootRestart* r = w.game.scene().Find("restart")->Get<dropline::BootRestart>();
      // The routine runs on the behaviour itself, so it lives only as long as that object does.
      r->StartRoutine((r->*c.start)());
      const double started = w.game.Time();
      if (sceneReloaded) {
        w.game.Frame(kDt);
        // From here r points to a destroyed object and must not be used; the new scene's
        // BootRestart has no routine started.
        w.game.LoadSceneNow(1);  // a retry discards the object and its routine
      }
      // Covers the frames that end before the 5 s mark, the last at 159/32 = 4.96875 s, and checks
      // that the scene has not changed early.
      while (w.game.Time() + kDt < started + 5) {
        w.game.Frame(kDt);
        ASSERT_EQ(w.SceneIndex(), 1) << "at " << w.game.Time();
      }
      // The first of these frames reaches 5 s and the rest leave room for the load to happen. In
      // the reloaded case they show that the deadline passes without effect.
      for (int i = 0; i < 4; ++i) w.game.Frame(kDt);
      EXPECT_EQ(w.SceneIndex(), sceneReloaded ? 1 : 0);
    }
  }
}

// ---------------------------------------------------------------- SkipLevelButton, FirstMenu, AppVersion

TEST(SkipLevelButton, NextLevelButtonDeclaresTheRaceWon) {
  for (bool knockedOut : {false, true}) {
    SCOPED_TRACE(knockedOut ? "after a knock-out" : "open race");
    eng::LocalAnalytics sdk("", "test");
    ShellWorld w(sdk, [](eng::Scene& s) { s.Create("button").Add<dropline::SkipLevelButton>(); });
    w.game.LoadSceneNow(0);
    dropline::RaceState& race = dropline::Race(w.game);
    // Sets both knock-out flags together, so the checks can show that the press clears lost but
    // leaves cameraHeld as it was.
    Seam(race).lost = Seam(race).cameraHeld = knockedOut;
    w.game.scene().Find("button")->Get<dropline::SkipLevelButton>()->Press();
    EXPECT_TRUE(race.CameraOnWinner());
    EXPECT_TRUE(race.Qualified());
    EXPECT_FALSE(race.Lost());
    EXPECT_EQ(race.CameraHeld(), knockedOut);  // not this button's flag
  }
}

TEST(NameFieldMirror, MirrorsTheLabelIntoPlayerNameEveryFrame) {
  eng::LocalAnalytics sdk("", "test");
  // Filled in by the builder, which captures it by reference, so it stays null until LoadSceneNow
  // has run.
  eng::TextLabel* label = nullptr;
  ShellWorld w(sdk, [&label](eng::Scene& s) {
    label = &s.Create("name label").Add<eng::TextLabel>();
    label->text = "Zoë";
    s.Create("menu").Add<dropline::NameFieldMirror>().nameLabel = label;
    // A mirror whose nameLabel is not set runs in the same frames: it must neither fail nor
    // disturb the name copied by the other.
    s.Create("unwired menu").Add<dropline::NameFieldMirror>();
  });
  w.game.LoadSceneNow(0);
  w.game.Frame(kDt);
  EXPECT_EQ(dropline::Race(w.game).NameFieldText(), "Zoë");
  // Changed after the first copy, so a mirror that read the label only once would fail here.
  label->text = "Ana";
  w.game.Frame(kDt);
  EXPECT_EQ(dropline::Race(w.game).NameFieldText(), "Ana");
}

// The full string is compared with one put together from its parts, here "1.0(9)", so the three
// constants cannot drift apart. The parts are pinned as well: a version change has to update this
// test.
TEST(AppVersion, FullVersionIsShortVersionWithTheBuildInParentheses) {
  EXPECT_EQ(
      std::string(dropline::AppVersion::fullVersion),
      std::string(dropline::AppVersion::shortVersion) + "(" + std::to_string(dropline::AppVersion::buildNumber) + ")");
  EXPECT_EQ(dropline::AppVersion::shortVersion, "1.0");
  EXPECT_EQ(dropline::AppVersion::buildNumber, 9);
}

}  // namespace
