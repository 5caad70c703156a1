/*
 * Checks small presentation components by running frames and reading what they leave on their
 * objects: rope end points, particle and clip playback, bounce poses and rotation. Each test
 * builds its own EffectsWorld, adds the component beside the engine part it drives, and advances
 * the game in steps whose times are known, so results can be pinned to a frame number. The bounce
 * tests share RunJumper, which records one pose a frame for At and IsBase to inspect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/render/render.h"
#include "engine/services/haptics.h"
#include "engine/services/local_analytics.h"
#include "engine/services/prefs_store.h"
#include "engine/ui/ui.h"
#include "game/presentation/hanging_rope.h"
#include "game/presentation/looping_clip.h"
#include "game/presentation/spinner.h"
#include "game/presentation/ui_bounce.h"
#include "game/presentation/win_particles.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"

namespace {

// A power of two, so frame times add up without rounding and whole frames land exactly on the
// periods and clip lengths used below.
constexpr float kDt = 1.0f / 32;

// The game is made in the constructor body because its config needs fixedStep set first. It is
// declared last, so it is destroyed before the services it points to.
struct EffectsWorld {
  EffectsWorld() {
    eng::GameConfig c;
    c.fixedStep = kDt;
    game = std::make_unique<eng::Game>(c, eng::Services{&prefs, &haptics, &analytics});
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) game->Frame(dt);
  }
  eng::MemoryPrefsStore prefs;
  eng::RecordingHaptics haptics;
  eng::LocalAnalytics analytics{"", "test"};
  std::unique_ptr<eng::Game> game;
};

// ---------------------------------------------------------------- HangingRope

TEST(HangingRope, RunsFromItsObjectStraightUpToTheAnchorOnTheWall) {
  EffectsWorld w;
  eng::Object& climber = w.game->scene().Create("climber");
  eng::Object& hands = w.game->scene().Create("hands", &climber);
  hands.transform().SetLocalPosition({0, 0.8f, 0});
  auto& line = hands.Add<eng::LineRenderer>();
  auto& rope = hands.Add<dropline::HangingRope>();
  rope.anchorHeight = 15;
  rope.anchorX = 2;
  // The climber's x differs between the two places while the anchor stays at x 2; only z follows
  // the climber. In the second place the lower end is at y -120 + 0.8 = -119.2.
  const eng::Vec3 at[] = {{-1, 0, 3}, {-4, -120, -2.5f}};
  for (const eng::Vec3& p : at) {
    climber.transform().SetPosition(p);
    w.Frames(1);
    EXPECT_EQ(line.points[0], (eng::Vec3{2, 15, p.z})) << "top anchor above the climber's lane";
    EXPECT_EQ(line.points[1], hands.transform().Position());
  }
}

// ---------------------------------------------------------------- WinParticles

TEST(WinParticles, PlaysOnceTheStageIsWonAndKeepsPlaying) {
  EffectsWorld w;
  eng::Object& fire = w.game->scene().Create("fire");
  auto& effect = fire.Add<eng::ParticleEffect>();
  // The child has no WinParticles of its own, so starting the parent has to reach it.
  auto& child = w.game->scene().Create("sparks", &fire).Add<eng::ParticleEffect>();
  fire.Add<dropline::WinParticles>();
  w.Frames(60);
  EXPECT_EQ(effect.PlayCount(), 0);
  EXPECT_FALSE(effect.IsPlaying());

  Seam(dropline::Race(*w.game)).qualified = true;
  w.Frames(1);
  // Taken right after the starting frame: a restart on any later frame would move StartTime and
  // raise PlayCount.
  const double started = w.game->Time();
  w.Frames(60);
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_TRUE(child.IsPlaying());
  EXPECT_EQ(effect.PlayCount(), 1);  // undisturbed while the flag stays set
  EXPECT_EQ(effect.StartTime(), started);

  Seam(dropline::Race(*w.game)).qualified = false;
  w.Frames(30);
  EXPECT_TRUE(effect.IsPlaying());
}

// ---------------------------------------------------------------- LoopingClip

TEST(LoopingClip, LoopsTheDefaultClipWithoutRewindingIt) {
  EffectsWorld w;
  eng::Object& o = w.game->scene().Create("banner");
  auto& clip = o.Add<eng::ClipPlayer>();
  // This is 16 frames. The first frame starts the clip at 0, so 8 more reach 0.25 s; playing it
  // again each frame would rewind it and raise the count.
  clip.length = 0.5f;
  o.Add<dropline::LoopingClip>();
  w.Frames(1);
  EXPECT_TRUE(clip.IsPlaying());
  w.Frames(8);  // a quarter second in
  EXPECT_EQ(clip.PlayCount(), 1);
  EXPECT_FLOAT_EQ(clip.ClipTime(), 0.25f);

  // By now 25 frames, about 0.78 s, have passed since the start: one full pass and part of the
  // next.
  w.Frames(8 + 8 + 1);  // past the end, then restarted
  EXPECT_EQ(clip.PlayCount(), 2);

  o.SetActive(false);
  w.Frames(64);
  EXPECT_FALSE(clip.IsPlaying());
  EXPECT_EQ(clip.PlayCount(), 2);
}

// ---------------------------------------------------------------- UiBounce

struct Pose {
  float x, y, sx, sy;
};

// Amplitudes are factors on the base value, so 1 means no movement. Periods and the idle time are
// in seconds.
struct JumperSettings {
  float idle = 5;
  float xAmp = 1, xPeriod = 0, yAmp = 1, yPeriod = 0, scaleAmp = 1, scalePeriod = 0;
};

const eng::Vec3 kBase{100, 200, 7};
const eng::Vec3 kBaseScale{2, 3, 1};

// Poses after each frame, from the first frame on.
std::vector<Pose> RunJumper(const JumperSettings& s, int frames) {
  EffectsWorld w;
  eng::Object& e = w.game->scene().Create("element");
  e.Add<eng::UiRect>();
  e.transform().SetLocalPosition(kBase);
  e.transform().SetLocalScale(kBaseScale);
  auto& j = e.Add<dropline::UiBounce>();
  j.idleTime = s.idle;
  j.xAmplitude = s.xAmp;
  j.xPeriod = s.xPeriod;
  j.yAmplitude = s.yAmp;
  j.yPeriod = s.yPeriod;
  j.scaleAmplitude = s.scaleAmp;
  j.scalePeriod = s.scalePeriod;
  std::vector<Pose> out;
  for (int i = 0; i < frames; ++i) {
    w.game->Frame(kDt);
    const eng::Transform& t = e.transform();
    EXPECT_EQ(t.LocalPosition().z, kBase.z);
    // The z scale takes the same factor as x: when x goes from 2 to 2.4, z goes from 1 to 1.2.
    EXPECT_EQ(t.LocalScale().z, kBaseScale.z * (t.LocalScale().x / kBaseScale.x));
    out.push_back({t.LocalPosition().x, t.LocalPosition().y, t.LocalScale().x, t.LocalScale().y});
  }
  return out;
}

// Frame f (1-based) has run f × kDt seconds of the first cycle.
const Pose& At(const std::vector<Pose>& poses, int frame) { return poses[static_cast<size_t>(frame - 1)]; }

// The comparison is exact, so a resting element needs its base values back bit for bit, not a
// cosine's rounded result.
bool IsBase(const Pose& p) { return p.x == kBase.x && p.y == kBase.y && p.sx == kBaseScale.x && p.sy == kBaseScale.y; }

TEST(UiBounce, DefaultsKeepTheElementInItsBasePose) {
  for (const Pose& p : RunJumper({}, 300)) EXPECT_TRUE(IsBase(p));
}

TEST(UiBounce, ChannelsFollowARaisedCosineFromBaseToBaseTimesAmplitude) {
  struct Case {
    const char* name;
    JumperSettings s;
    // With 32 frames a second, a period of 1 peaks at frame 16 and a period of 0.5 at frame 8.
    int halfFrame;  // the frame at half the channel's period
    Pose half;
  };
  const Case cases[] = {
      {"y only", {.yAmp = 1.5f, .yPeriod = 1}, 16, {100, 300, 2, 3}},
      {"x only", {.xAmp = 0.5f, .xPeriod = 0.5f}, 8, {50, 200, 2, 3}},
      {"scale only", {.scaleAmp = 1.2f, .scalePeriod = 1}, 16, {100, 200, 2.4f, 3.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto poses = RunJumper(c.s, 4 * c.halfFrame);
    const Pose& h = At(poses, c.halfFrame);
    EXPECT_NEAR(h.x, c.half.x, 1e-3f);
    EXPECT_NEAR(h.y, c.half.y, 1e-3f);
    EXPECT_NEAR(h.sx, c.half.sx, 1e-4f);
    EXPECT_NEAR(h.sy, c.half.sy, 1e-4f);
    // A quarter period in, halfway between; at the end of the period back at the base.
    const Pose& q = At(poses, c.halfFrame / 2);
    // The factor is 1 + (amplitude - 1) × (1 - cos(2πt / period)) / 2. For y with amplitude 1.5, a
    // quarter period gives 200 × 1.25 = 250 and half a period 300.
    EXPECT_NEAR(q.y, (200 + c.half.y) / 2, 1e-3f);
    EXPECT_NEAR(q.x, (100 + c.half.x) / 2, 1e-3f);
    EXPECT_NEAR(q.sx, (2 + c.half.sx) / 2, 1e-4f);
    const Pose& end = At(poses, 2 * c.halfFrame);
    EXPECT_NEAR(end.y, 200, 1e-3f);
    EXPECT_NEAR(end.x, 100, 1e-3f);
    EXPECT_NEAR(end.sx, 2, 1e-4f);
  }
}

TEST(UiBounce, ShorterChannelRepeatsWithinTheCycleThenBothRestForTheIdleTime) {
  // x every second, y every two seconds: 64 frames of animation, then 5 s (160 frames) idle.
  auto poses = RunJumper({.idle = 5, .xAmp = 2, .xPeriod = 1, .yAmp = 2, .yPeriod = 2}, 64 + 1 + 160 + 40);
  // At this tolerance a peak is one frame wide: a frame to either side, x is already about 0.96
  // short of it and y about 0.48, so no peak is counted twice.
  int xPeaks = 0, yPeaks = 0;
  for (int f = 1; f <= 64; ++f) {
    if (std::abs(At(poses, f).x - 200) < 1e-2f) ++xPeaks;
    if (std::abs(At(poses, f).y - 400) < 1e-2f) ++yPeaks;
  }
  EXPECT_EQ(xPeaks, 2);
  EXPECT_EQ(yPeaks, 1);
  EXPECT_NEAR(At(poses, 16).x, 200, 1e-2f);
  EXPECT_NEAR(At(poses, 48).x, 200, 1e-2f);
  EXPECT_NEAR(At(poses, 32).y, 400, 1e-2f);

  // Frame 65 exceeds both periods: the cycle ends in the base pose, held through the pause.
  for (int f = 65; f < 65 + 160; ++f) EXPECT_TRUE(IsBase(At(poses, f))) << "frame " << f;
  // Then the next cycle, from its first step.
  EXPECT_NEAR(At(poses, 65 + 160).x, At(poses, 1).x, 1e-4f);
  EXPECT_FALSE(IsBase(At(poses, 65 + 160)));
  // The second cycle's first step is frame 225, so frame 240 is its step 16, where x peaks again.
  EXPECT_NEAR(At(poses, 65 + 160 + 15).x, 200, 1e-2f);
}

TEST(UiBounce, NoIdleTimeStartsTheNextCycleInTheFollowingFrame) {
  // A negative idle time must act like zero.
  for (float idle : {0.0f, -1.0f}) {
    SCOPED_TRACE(idle);
    auto poses = RunJumper({.idle = idle, .yAmp = 2, .yPeriod = 0.5f}, 40);
    // Frame 17 passes the period and shows the base; frame 18 animates again from kDt.
    EXPECT_TRUE(IsBase(At(poses, 17)));
    EXPECT_NEAR(At(poses, 18).y, At(poses, 1).y, 1e-4f);
    // The comparison above would also hold if neither frame moved; the first step should stand
    // about 7.6 above the base.
    EXPECT_GT(At(poses, 18).y, 200);
  }
}

// ---------------------------------------------------------------- Spinner

void ExpectSameRotation(eng::Quat a, eng::Quat b) {
  // Rotated axes are compared instead of quaternion components, because q and -q are the same
  // rotation.
  for (eng::Vec3 axis : {eng::Vec3{1, 0, 0}, eng::Vec3{0, 1, 0}, eng::Vec3{0, 0, 1}}) {
    const eng::Vec3 u = a * axis, v = b * axis;
    EXPECT_NEAR(u.x, v.x, 1e-4f);
    EXPECT_NEAR(u.y, v.y, 1e-4f);
    EXPECT_NEAR(u.z, v.z, 1e-4f);
  }
}

TEST(Spinner, TurnsAboutItsOwnDownLeftAndBackAxesInThatOrder) {
  EffectsWorld w;
  eng::Object& holder = w.game->scene().Create("flares");
  // The tilted start tells turns about the object's own axes from turns about its parent's;
  // starting from the identity, both would end in the same rotation.
  const eng::Quat start = eng::Quat::Euler(10, 20, 30);
  holder.transform().SetLocalRotation(start);
  holder.Add<dropline::Spinner>();

  // At 60 frames a second: 1° about own down, then 0.5° about own left, then 0.2° about own back.
  const eng::Quat perFrame = eng::Quat::AxisAngle({0, -1, 0}, 1) * eng::Quat::AxisAngle({-1, 0, 0}, 0.5f) *
                             eng::Quat::AxisAngle({0, 0, -1}, 0.2f);
  eng::Quat expected = start;
  for (int i = 0; i < 120; ++i) {
    w.game->Frame(1.0f / 60);
    // Multiplying on the right applies each frame's turn in the object's own space.
    expected = expected * perFrame;
  }
  ExpectSameRotation(holder.transform().LocalRotation(), expected);

  // The order matters: the reverse composition is measurably elsewhere after 2 s.
  const eng::Quat reversed = eng::Quat::AxisAngle({0, 0, -1}, 0.2f) * eng::Quat::AxisAngle({-1, 0, 0}, 0.5f) *
                             eng::Quat::AxisAngle({0, -1, 0}, 1);
  eng::Quat other = start;
  for (int i = 0; i < 120; ++i) other = other * reversed;
  const eng::Vec3 f1 = holder.transform().LocalRotation() * eng::Vec3{0, 0, 1}, f2 = other * eng::Vec3{0, 0, 1};
  EXPECT_GT((f1 - f2).Length(), 1e-3f);

  holder.SetActive(false);
  const eng::Quat hidden = holder.transform().LocalRotation();
  w.Frames(30, 1.0f / 60);
  EXPECT_EQ(holder.transform().LocalRotation(), hidden);
}

}  // namespace
