// What a player sees and hears of their own actions, in a real race driven through the session.
#include <gtest/gtest.h>

#include "app/render/pose.h"
#include "app/sim/bot.h"
#include "engine/physics/physics.h"
#include "engine/render/figure.h"
#include "game/hud/finish_line.h"
#include "game/prefs_keys.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/hold_feedback.h"
#include "game/runners/player_controller.h"
#include "game/sound_cues.h"
#include "session_fixture.h"

namespace dropline {
namespace {

using session_test::SessionGame;
using Cue = eng::RecordingAudio::Cue;

struct PlayerView {
  const eng::FigureLook* look = nullptr;  // what the renderer draws the climber from
  eng::AnimationController* anim = nullptr;
  eng::ParticleEffect* sparks = nullptr;
  // What the renderer would draw this frame: the pose it picks and whether sparks show.
  bool ShowsHold() const {
    const Move move = MoveFor(look->moves, anim->State());
    const Pose hanging = PoseFor(move, 0);
    const Pose drawn = PoseFor(move, 0, anim->GetBool(look->slideFlag));
    return drawn.armR != hanging.armR && sparks->IsPlaying();
  }
  bool ShowsNothing() const { return !anim->GetBool(look->slideFlag) && !sparks->IsPlaying(); }
};

PlayerView ViewOf(eng::Object& player) {
  PlayerView v;
  v.look = player.Get<eng::FigureLook>();
  v.anim = v.look ? v.look->pose.Get() : nullptr;
  for (eng::Object* c : player.Children())
    if (c->Name() == "RopeSlide") v.sparks = c->Get<eng::ParticleEffect>();
  return v;
}

void NoFirstMenu(eng::PrefsStore& p) { p.SetInt(keys::kShowFirstMenu, 0); }

// Counts the frames from the one that took a key in to the first that shows its effect; the
// frame that takes the key is drawn right after it, so 1 means "the next frame on screen".
TEST(Feedback, APressAndAReleaseShowOnTheNextFrame) {
  SessionGame g(NoFirstMenu);
  g.StartRace();
  g.Frames(30);
  PlayerView view = ViewOf(*g.Player());
  ASSERT_NE(view.anim, nullptr);
  ASSERT_NE(view.sparks, nullptr);
  ASSERT_TRUE(view.ShowsNothing());

  g.session->KeyDown(Key::Space);
  int pressFrames = 0;
  while (pressFrames < 60 && !view.ShowsHold()) {
    g.Frames(1);
    ++pressFrames;
  }
  RecordProperty("press_to_visible_frames", pressFrames);
  EXPECT_EQ(pressFrames, 1);
  EXPECT_EQ(g.audio->cues.back(), (Cue{Cue::LoopOn, sounds::kRopeHiss}));

  g.Frames(20);
  EXPECT_TRUE(view.ShowsHold());  // it lasts as long as the hold
  g.session->KeyUp(Key::Space);
  int releaseFrames = 0;
  while (releaseFrames < 60 && !view.ShowsNothing()) {
    g.Frames(1);
    ++releaseFrames;
  }
  RecordProperty("release_to_visible_frames", releaseFrames);
  EXPECT_EQ(releaseFrames, 1);
  EXPECT_EQ(g.Count({Cue::LoopOff, sounds::kRopeHiss}), 1);
}

TEST(Feedback, AnObstacleHitFlashesBurstsAndShakesTheViewButNotTheCamera) {
  SessionGame g(NoFirstMenu);
  g.StartRace();
  g.Frames(30);
  eng::Object& player = *g.Player();
  auto* hit = player.Get<HitFeedback>();
  auto* controller = player.Get<PlayerController>();
  ASSERT_NE(hit, nullptr);
  eng::Collider* obstacle = nullptr;
  for (const auto& o : g.scene().Objects())
    if (o->ActiveInHierarchy() && o->tag == tags::kObstacle)
      if (auto* c = o->Get<eng::BoxCollider>()) obstacle = c;
  ASSERT_NE(obstacle, nullptr);

  // The contact as the physics delivers it, to both behaviours on the runner.
  eng::Collider& other = *obstacle;
  controller->OnContactEnter(other);
  hit->OnContactEnter(other);
  eng::Object* cam = g.scene().mainCamera.Get();
  ASSERT_NE(cam, nullptr);
  auto* camera = cam->Get<eng::Camera>();
  g.Frames(1);
  const eng::Vec3 rest = cam->transform().Position();

  PlayerView view = ViewOf(player);
  EXPECT_TRUE(view.anim->GetBool(view.look->flashFlag));
  eng::Object* burst = nullptr;
  for (eng::Object* c : player.Children())
    if (c->Name() == "HitBurst") burst = c;
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->Get<eng::ParticleEffect>()->IsPlaying());
  EXPECT_EQ(g.Count({Cue::Play, sounds::kHit}), 1);

  float most = 0;
  for (int i = 0; i < 10; ++i) {
    g.Frames(1);
    most = std::max(most, camera->viewShake.Length());
    // The camera is held after a hit; the shake never reaches its position.
    EXPECT_EQ(cam->transform().Position().y, rest.y);
    EXPECT_EQ(cam->transform().Position().x, rest.x);
  }
  EXPECT_GT(most, 0.05f);
  g.Frames(static_cast<int>(HitFeedback::kShakeSeconds * 60) + 2);
  EXPECT_EQ(camera->viewShake.Length(), 0.0f);
  EXPECT_FALSE(view.anim->GetBool(view.look->flashFlag));

  // A second contact while still falling is the same hit, not a new one.
  hit->OnContactEnter(other);
  EXPECT_EQ(g.Count({Cue::Play, sounds::kHit}), 1);
  // Back on the course: the respawn chime.
  for (int i = 0; i < 600 && controller->IsDead(); ++i) g.Frames(1);
  ASSERT_FALSE(controller->IsDead());
  g.Frames(1);
  EXPECT_EQ(g.Count({Cue::Play, sounds::kRespawn}), 1);
}

// A whole race with the bot at the controls: the race's cues come in the order the race goes.
TEST(Feedback, ARaceSoundsItsCountdownPushOffsFinishersAndOutcomeInOrder) {
  SessionGame g(NoFirstMenu);
  Bot bot(BotKind::Smart, "Ann", 3);
  for (int i = 0; i < 60 * 150 && !Race(g.game()).Decided(); ++i) {
    bot.BeforeFrame(g.game());
    g.session->Frame(session_test::kDt, g.game().input().pointerHeld);
  }
  ASSERT_TRUE(Race(g.game()).Decided());
  g.Frames(5);
  const auto& cues = g.audio->cues;
  ASSERT_FALSE(cues.empty());
  EXPECT_EQ(cues.front(), (Cue{Cue::Music, sounds::kFirstMusic}));

  std::vector<int> plays;
  for (const Cue& c : cues)
    if (c.kind == Cue::Play) plays.push_back(c.sound);
  ASSERT_GE(plays.size(), 5u);
  EXPECT_EQ(std::vector<int>(plays.begin(), plays.begin() + 4),
            (std::vector<int>{sounds::kTick, sounds::kTick, sounds::kTick, sounds::kGo}));
  EXPECT_GT(g.Count({Cue::Play, sounds::kPushOff}), 3);
  const bool won = Race(g.game()).Qualified();
  EXPECT_EQ(g.Count({Cue::Play, sounds::kWin}), won ? 1 : 0);
  EXPECT_EQ(g.Count({Cue::Play, sounds::kKnockOut}), won ? 0 : 1);
  eng::Object* finish = g.scene().Find(names::kFinish);
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(g.Count({Cue::Play, sounds::kRivalFinish}), finish->Get<FinishLine>()->RivalsFinished());
  // No effect cue comes before GO but the countdown's own.
  EXPECT_EQ(std::find(plays.begin(), plays.begin() + 4, sounds::kPushOff), plays.begin() + 4);
}

}  // namespace
}  // namespace dropline
