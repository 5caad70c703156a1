/*
 * Drives one finish line through whole races and checks who wins, who is stopped and what the
 * banner says. Each test builds a FinishWorld, whose scene holds the line, the banner and four
 * runners, slot 0 for the player and 1 to 3 for the rivals. Arrivals are made by calling the
 * line's trigger handler directly, so their order is exact; only the timed and per-frame rules
 * need further calls to Frame. Results are read from the shared race state, mostly through
 * OutcomeOf, and from the runners' bodies, controllers and animators. The seam is how the tests
 * write race state they otherwise only read.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/services/haptics.h"
#include "engine/services/local_analytics.h"
#include "engine/services/prefs_store.h"
#include "engine/ui/ui.h"
#include "game/hud/finish_line.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_controller.h"

namespace {

// A power of two, so adding up frames loses nothing to rounding and the frame counts below are
// exact.
constexpr float kDt = 1.0f / 32;
// The finish line is turned a quarter about +y, so its sideways axis is world -z.
const eng::Quat kFinishTurn = eng::Quat::Euler(0, 90, 0);
const eng::Vec3 kRivalExitWorld{0, -40, -6};  // (6, -40, 0) in the line's own frame
const eng::Vec3 kPlayerExitWorld{0, -40, 0};

// A game with one scene, rebuilt on each load of scene 1. The raw pointers belong to the scene and
// are set again by the builder, so a pointer copied out of here before a reload must not be used
// after it.
class FinishWorld {
 public:
  explicit FinishWorld(int qualifying, std::array<std::string, 4> names = {"Zoë", "Anton", "Berta", "Chen"}) {
    eng::GameConfig config;
    config.fixedStep = kDt;
    game = std::make_unique<eng::Game>(config, eng::Services{&prefs, &haptics, &analytics});
    // The builder runs again on a later load, after the constructor has returned, so it keeps its
    // own copies of the count and the names. It also holds `this`, which ties it to this one
    // fixture's address.
    game->SetSceneBuilder(1, [this, qualifying, names](eng::Scene& s) {
      eng::Object& line = s.Create("finish");
      line.transform().SetPosition({500, -50, 0});
      line.transform().SetRotation(kFinishTurn);
      auto& box = line.Add<eng::BoxCollider>();
      box.isTrigger = true;
      box.size = {20, 1, 20};
      finish = &line.Add<dropline::FinishLine>();

      banner = &s.Create("FINISHED");
      // Away from the origin, so that a banner moved to the origin can be told from one left
      // alone.
      banner->transform().SetLocalPosition({3, 4, 0});
      label = &banner->Add<eng::TextLabel>();
      clip = &banner->Add<eng::ClipPlayer>();

      for (size_t i = 0; i < 4; ++i) {
        eng::Object& r = s.Create(names[i]);
        r.tag = "Player";
        // The runners start at x = -200, -170, -140 and -110, hundreds of units short of the line
        // at x = 500, so an arrival comes from Cross and not from the scene itself.
        r.transform().SetPosition({-200.0f + 30.0f * static_cast<float>(i), 100, 0});
        colliders[i] = &r.Add<eng::CapsuleCollider>();
        bodies[i] = &r.Add<eng::Rigidbody>();
        anims[i] = &r.Add<eng::AnimationController>();
        runners[i] = &r;
      }
      player = &runners[0]->Add<dropline::PlayerController>();
      player->animator = anims[0];
      for (size_t k = 0; k < 3; ++k) {
        rivals[k] = &runners[k + 1]->Add<dropline::RivalController>();
        rivals[k]->animator = anims[k + 1];
      }
      dropline::RaceStateTestSeam race = dropline::Seam(dropline::Race(*game));
      race.runners[0] = runners[0];
      race.runners[1] = runners[1];
      race.runners[2] = runners[2];
      race.runners[3] = runners[3];
      race.qualifyingCount = qualifying;
    });
    game->LoadSceneNow(1);
    game->Frame(kDt);  // the finish line's first frame takes the qualifying count
  }

  dropline::RaceState& race() { return dropline::Race(*game); }
  // Takes effect before it returns, with no physics step, so a test can check the race between two
  // arrivals.
  void Cross(size_t slot) { finish->OnTriggerEnter(*colliders[slot]); }
  // True only when all three signs of a stop agree: controller off, gravity off, "Finish"
  // animation. False therefore means just that one of them is missing, which is why tests for a
  // runner left alone check gravity separately.
  bool Stopped(size_t slot) const {
    const eng::Behaviour* controller = slot == 0 ? static_cast<eng::Behaviour*>(player) : rivals[slot - 1];
    return !controller->Enabled() && !bodies[slot]->UseGravity() && anims[slot]->State() == "Finish";
  }

  // The game is handed pointers to these three services. Members are destroyed in reverse order,
  // so they must stay declared above `game` to outlive it.
  eng::MemoryPrefsStore prefs;
  eng::RecordingHaptics haptics;
  eng::LocalAnalytics analytics{"", "test"};
  std::unique_ptr<eng::Game> game;
  dropline::FinishLine* finish = nullptr;
  eng::Object* banner = nullptr;
  eng::TextLabel* label = nullptr;
  eng::ClipPlayer* clip = nullptr;
  std::array<eng::Object*, 4> runners{};
  std::array<eng::Collider*, 4> colliders{};
  std::array<eng::Rigidbody*, 4> bodies{};
  std::array<eng::AnimationController*, 4> anims{};
  dropline::PlayerController* player = nullptr;
  std::array<dropline::RivalController*, 3> rivals{};
};

enum class Outcome { Open, Won, KnockedOut };

// Of the sixteen ways the four flags can stand, three are allowed: none set, the winning pair, or
// the losing pair. Any other mix fails the test here, and Open is returned only because a value is
// needed.
Outcome OutcomeOf(const dropline::RaceState& r) {
  if (r.Qualified() && r.CameraOnWinner() && !r.Lost() && !r.CameraHeld()) return Outcome::Won;
  if (r.Lost() && r.CameraHeld() && !r.Qualified() && !r.CameraOnWinner()) return Outcome::KnockedOut;
  if (!r.Qualified() && !r.Lost() && !r.CameraOnWinner() && !r.CameraHeld()) return Outcome::Open;
  ADD_FAILURE() << "inconsistent flags";
  return Outcome::Open;
}

// The exit velocity is turned from the line's frame into the world's, so it is compared with a
// small tolerance.
void ExpectVelocity(eng::Vec3 v, eng::Vec3 expected) {
  EXPECT_NEAR(v.x, expected.x, 1e-4f);
  EXPECT_NEAR(v.y, expected.y, 1e-4f);
  EXPECT_NEAR(v.z, expected.z, 1e-4f);
}

struct Arrival {
  size_t slot;         // 0 the player, 1 to 3 the rivals
  bool stopped;        // stopped by the line
  const char* banner;  // the banner text shown by this arrival, or nullptr for none
};

// `counted` is the number of rivals the line has counted after the last arrival; the player is
// never part of it.
struct RuleCase {
  const char* name;
  int qualifying;
  std::vector<Arrival> arrivals;
  Outcome outcome;
  int counted;
};

// A rival gets a banner only while its arrival leaves the race open. With a count of 3, rivals 1
// and 2 are announced, and the third fills the last place and decides the race instead. Whoever
// arrives after the decision is neither stopped nor counted, so the player winning first at stage
// 2 leaves the count at 0.
const RuleCase kRules[] = {
    {"stage 1: two rivals, then the player in third place",
     3,
     {{1, true, "Anton FINISHED!"}, {2, true, "Berta FINISHED!"}, {0, true, nullptr}},
     Outcome::Won,
     2},
    {"stage 1: the third rival knocks the player out without a banner",
     3,
     {{1, true, "Anton FINISHED!"}, {2, true, "Berta FINISHED!"}, {3, true, nullptr}, {0, false, nullptr}},
     Outcome::KnockedOut,
     3},
    {"stage 2: the player first; the rivals behind run on",
     2,
     {{0, true, nullptr}, {1, false, nullptr}, {2, false, nullptr}},
     Outcome::Won,
     0},
    {"stage 2: the second rival knocks the player out",
     2,
     {{2, true, "Berta FINISHED!"}, {1, true, nullptr}, {0, false, nullptr}},
     Outcome::KnockedOut,
     2},
    {"stage 3: the single rival first knocks the player out at once", 1, {{1, true, nullptr}}, Outcome::KnockedOut, 1},
    {"stage 3: the player first wins", 1, {{0, true, nullptr}, {1, false, nullptr}}, Outcome::Won, 0},
};

TEST(FinishLine, DecidesEachStageByTheQualifyingCount) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    FinishWorld w(c.qualifying);
    for (const Arrival& a : c.arrivals) {
      SCOPED_TRACE("arrival of slot " + std::to_string(a.slot));
      // Taken before each arrival, since an arrival without a banner must leave the previous text
      // and play count as they were.
      const int playsBefore = w.clip->PlayCount();
      const std::string textBefore = w.label->text;
      w.Cross(a.slot);
      EXPECT_EQ(w.Stopped(a.slot), a.stopped);
      if (a.stopped) {
        ExpectVelocity(w.bodies[a.slot]->Velocity(), a.slot == 0 ? kPlayerExitWorld : kRivalExitWorld);
      } else {
        EXPECT_TRUE(w.bodies[a.slot]->UseGravity());
      }
      if (a.banner) {
        EXPECT_EQ(w.label->text, a.banner);
        EXPECT_TRUE(w.clip->IsPlaying());  // a clip still playing from the last banner runs on
        EXPECT_GE(w.clip->PlayCount(), 1);
      } else {
        EXPECT_EQ(w.label->text, textBefore);
        EXPECT_EQ(w.clip->PlayCount(), playsBefore);
      }
    }
    EXPECT_EQ(OutcomeOf(w.race()), c.outcome);
    EXPECT_EQ(w.finish->RivalsFinished(), c.counted);
  }
}

// The director publishes the qualifying count when it spawns the runners, which can be after
// the finish line's first frame: until then the line sees 0 or the last race's count. The
// line must race by the count published last, taken again every frame.
TEST(FinishLine, RacesByAQualifyingCountPublishedAfterItsFirstFrame) {
  struct Case {
    int atFirstFrame, published;
  };
  // Both directions matter. In {1, 3} a line still using 1 would end the race at the first rival,
  // and in {3, 1} a line still using 3 would leave it open after that rival.
  const Case cases[] = {{0, 3}, {0, 2}, {0, 1}, {1, 3}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.atFirstFrame) + " then " + std::to_string(c.published));
    FinishWorld w(c.atFirstFrame);
    dropline::Seam(w.race()).qualifyingCount = c.published;
    w.game->Frame(kDt);
    // Rival slots run from 1 to 3, so a published count above 3 would index past the runners.
    for (size_t slot = 1; slot <= static_cast<size_t>(c.published); ++slot) {
      EXPECT_EQ(OutcomeOf(w.race()), Outcome::Open) << "before rival " << slot;
      w.Cross(slot);
    }
    EXPECT_EQ(OutcomeOf(w.race()), Outcome::KnockedOut);
    EXPECT_EQ(w.finish->RivalsFinished(), c.published);
  }
}

TEST(FinishLine, KnockOutBannerShowsOnceThreeTenthsOfASecondLater) {
  struct Case {
    const char* name;
    int qualifying;
    std::vector<size_t> rivals;
  };
  const Case cases[] = {{"stage 1, after two rival banners", 3, {1, 2, 3}}, {"stage 3, no banner before", 1, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinishWorld w(c.qualifying);
    for (size_t slot : c.rivals) w.Cross(slot);
    ASSERT_EQ(OutcomeOf(w.race()), Outcome::KnockedOut);
    const int plays = w.clip->PlayCount();
    // Earlier rival banners may have moved it, so it is put off the origin again to show that the
    // knock-out banner does the centring.
    w.banner->transform().SetLocalPosition({3, 4, 0});

    // 9 frames of 1/32 s are 0.28 s; the 10th reaches 0.3 s.
    for (int i = 0; i < 9; ++i) {
      w.game->Frame(kDt);
      EXPECT_NE(w.label->text, "KNOCKED OUT!");
    }
    w.game->Frame(kDt);
    EXPECT_EQ(w.label->text, "KNOCKED OUT!");
    EXPECT_EQ(w.banner->transform().LocalPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(w.clip->PlayCount(), plays + 1);  // restarted even if a rival's banner was still playing
    EXPECT_FLOAT_EQ(w.clip->ClipTime(), 0);
    EXPECT_TRUE(w.finish->KnockOutShown());

    // Moved off once more: over the next 100 frames, a little more than 3 s, a second showing
    // would pull it back to the origin or raise the play count.
    w.banner->transform().SetLocalPosition({3, 4, 0});
    for (int i = 0; i < 100; ++i) w.game->Frame(kDt);
    EXPECT_EQ(w.clip->PlayCount(), plays + 1);
    EXPECT_EQ(w.banner->transform().LocalPosition(), (eng::Vec3{3, 4, 0}));
  }
}

TEST(FinishLine, RunnerOnRespawnCrossesUncounted) {
  struct Case {
    const char* name;
    int qualifying;
    size_t slot;
  };
  // At stage 3 a single counted rival would end the race, so that case shows most sharply that a
  // dead one is skipped.
  const Case cases[] = {
      {"a dead rival at stage 3 does not knock the player out", 1, 1},
      {"a dead rival at stage 1 gets no banner", 3, 2},
      {"a dead player does not win", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinishWorld w(c.qualifying);
    if (c.slot == 0) {
      w.player->SetDead(true);
    } else {
      w.rivals[c.slot - 1]->SetDead(true);
    }
    w.Cross(c.slot);
    EXPECT_EQ(OutcomeOf(w.race()), Outcome::Open);
    EXPECT_EQ(w.finish->RivalsFinished(), 0);
    EXPECT_FALSE(w.Stopped(c.slot));
    EXPECT_TRUE(w.bodies[c.slot]->UseGravity());
    EXPECT_EQ(w.clip->PlayCount(), 0);
  }
}

// The player and the first rival are both called "Anton" here, so only their controllers tell them
// apart. A match by name would stop the player or declare a win at the rival's arrival.
TEST(FinishLine, RivalBearingThePlayersNameStaysARival) {
  FinishWorld w(3, {"Anton", "Anton", "Berta", "Chen"});
  w.Cross(1);
  EXPECT_EQ(OutcomeOf(w.race()), Outcome::Open);
  EXPECT_EQ(w.finish->RivalsFinished(), 1);
  EXPECT_TRUE(w.Stopped(1));
  EXPECT_EQ(w.label->text, "Anton FINISHED!");
  EXPECT_TRUE(w.player->Enabled());
  w.Cross(0);
  EXPECT_EQ(OutcomeOf(w.race()), Outcome::Won);
}

TEST(FinishLine, IgnoresWhatIsNotARunner) {
  // With a count of 1, one stray collider taken for a rival would already decide the race.
  FinishWorld w(1);
  eng::Object& wall = w.game->scene().Create("wall");
  wall.tag = "Terrain";
  eng::Collider& wallBox = wall.Add<eng::BoxCollider>();
  eng::Object& stray = w.game->scene().Create("stray");
  stray.tag = "Player";  // tagged, but carries no controller
  eng::Collider& strayBox = stray.Add<eng::BoxCollider>();
  w.finish->OnTriggerEnter(wallBox);
  w.finish->OnTriggerEnter(strayBox);
  EXPECT_EQ(OutcomeOf(w.race()), Outcome::Open);
  EXPECT_EQ(w.finish->RivalsFinished(), 0);
}

TEST(FinishLine, CreationClearsThePreviousRacesFlags) {
  FinishWorld w(3);
  dropline::RaceState& race = w.race();
  dropline::RaceStateTestSeam staged = dropline::Seam(race);
  // Any of these flags surviving the load fails the check below, either as a decided outcome or as
  // an inconsistent mix.
  staged.cameraOnWinner = staged.cameraHeld = staged.qualified = staged.lost = true;
  w.game->LoadSceneNow(1);  // the next race
  EXPECT_EQ(OutcomeOf(race), Outcome::Open);
}

TEST(FinishLine, PublishesItsPositionEveryFrame) {
  FinishWorld w(3);
  EXPECT_EQ(w.race().FinishPosition(), (eng::Vec3{500, -50, 0}));
  w.finish->GetObject().transform().SetPosition({1, -75, 2});
  w.game->Frame(kDt);
  EXPECT_EQ(w.race().FinishPosition(), (eng::Vec3{1, -75, 2}));
}

// The flags are read one by one instead of through OutcomeOf, because this test makes no claim
// about CameraHeld.
TEST(FinishLine, NextLevelButtonWinsWithoutStoppingThePlayer) {
  for (bool knockedOutFirst : {false, true}) {
    SCOPED_TRACE(knockedOutFirst ? "after a knock-out" : "open race");
    FinishWorld w(1);
    // With a count of 1 this rival alone sets Lost, which the button must then clear.
    if (knockedOutFirst) w.Cross(1);
    w.finish->Press();
    EXPECT_TRUE(w.race().Qualified());
    EXPECT_TRUE(w.race().CameraOnWinner());
    EXPECT_FALSE(w.race().Lost());
    EXPECT_TRUE(w.player->Enabled());
    EXPECT_TRUE(w.bodies[0]->UseGravity());
  }
}

}  // namespace
