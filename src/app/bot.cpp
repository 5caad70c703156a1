#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/scene_query.h"
#include "content/jump_model.h"
#include "content/tuning.h"
#include "engine/render/render.h"
#include "game/race_state.h"
#include "game/runners/climber.h"
#include "game/vocabulary.h"

namespace dropline {

bool ParseBotKind(const std::string& text, BotKind& out) {
  if (text == "idle") out = BotKind::Idle;
  else if (text == "hold") out = BotKind::Hold;
  else if (text == "smart") out = BotKind::Smart;
  else if (text == "random") out = BotKind::Random;
  else return false;
  return true;
}

Bot::Bot(BotKind kind, std::string name, uint64_t seed, bool giveUp)
    : kind_(kind), name_(std::move(name)), giveUp_(giveUp), random_(seed ^ 0xb07b07ull) {}

namespace {

// What a practised player can tell at a glance: obstacles in the runner's lane that the camera
// shows below it.
std::vector<float> VisibleObstaclesBelow(eng::Scene& scene, eng::Object& player) {
  std::vector<float> out;
  auto* climber = player.Get<Climber>();
  eng::Object* camera = scene.mainCamera.Get();
  if (!climber || !climber->facingPoint || !camera) return out;
  const auto* lens = camera->Get<eng::Camera>();
  const float halfTan = std::tan(0.5f * (lens ? lens->fieldOfView : 60.0f) * 3.14159265f / 180.0f);
  const float laneZ = climber->facingPoint->transform().Position().z;
  const eng::Vec3 p = player.transform().Position();
  const eng::Vec3 eye = camera->transform().Position();
  for (eng::Object* o : scene.FindAllWithTag(tags::kObstacle)) {
    const eng::Vec3 q = o->transform().Position();
    const float depth = q.x - eye.x;  // the camera looks along world +x at the wall
    if (depth <= 0 || std::fabs(q.z - laneZ) > 1.0f || q.y >= p.y) continue;
    if (std::fabs(q.y - eye.y) > halfTan * depth || std::fabs(q.z - eye.z) > halfTan * Bot::kViewAspect * depth)
      continue;
    out.push_back(q.y);
  }
  return out;
}

// Clearance between a landing at `y` (the runner's centre) and the nearest obstacle centre; the
// runner sweeps from `approach` above its landing down to it while close to the wall.
float Clearance(float y, float approach, const std::vector<float>& obstacles) {
  const float half = 0.5f * tuning::kRunnerHeight + 0.5f * tuning::kObstacleSize.y;
  float worst = 1e9f;
  for (float b : obstacles) {
    float gap = 0;
    if (b < y - half) gap = (y - half) - b;
    else if (b > y + approach + half) gap = b - (y + approach + half);
    worst = std::min(worst, gap);
  }
  return worst;
}

}  // namespace

// Plans each hop when the runner lands: the longest hold whose landing stays clear of what the
// camera shows, or, when none is clear, the one that passes furthest from an obstacle.
float Bot::PlanHold(eng::Scene& scene, eng::Object& player) {
  static const std::vector<std::pair<float, content::Hop>> kPlans = [] {
    std::vector<std::pair<float, content::Hop>> v;
    for (float h : {100.0f, 0.8f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f})
      v.emplace_back(h, content::PlayerHop(kHoldStartsAfterTakeOff, h));
    return v;
  }();
  const std::vector<float> seen = VisibleObstaclesBelow(scene, player);
  const float y = player.transform().Position().y;
  float best = 0, bestGap = -1;
  for (const auto& [hold, hop] : kPlans) {
    const float gap = Clearance(y - hop.drop, hop.approach, seen);
    if (gap >= kSafeGap) return hold;
    if (gap > bestGap) {
      bestGap = gap;
      best = hold;
    }
  }
  return best;
}

bool Bot::SmartHold(eng::Game& game) {
  eng::Object* player = Race(game).Player();
  auto* climber = player ? player->Get<Climber>() : nullptr;
  if (!climber || !climber->facingPoint || climber->IsDead()) {
    landedAt_ = -1;
    return false;
  }
  const double now = game.Time();
  const float fromWall = climber->facingPoint->transform().Position().x - tuning::kFacingDepth -
                         player->transform().Position().x - tuning::kRunnerRadius;
  const bool onWall = fromWall <= kOnWallDistance;
  if (onWall && !wasOnWall_) {
    landedAt_ = now;
    planHold_ = PlanHold(game.scene(), *player);
  }
  wasOnWall_ = onWall;
  if (landedAt_ < 0) return false;
  // Pressed now, the touch acts kReactionSeconds later; it should act from the take-off, one
  // wall dwell after the landing, for the planned time.
  const double acts = now + kReactionSeconds - landedAt_ - kWallDwell;
  return acts >= 0 && acts < planHold_;
}

bool Bot::Delayed(eng::Game& game, bool wanted) {
  const double now = game.Time();
  intents_.emplace_back(now, wanted);
  while (intents_.size() > 1 && intents_[1].first + kReactionSeconds <= now) intents_.pop_front();
  return intents_.front().first + kReactionSeconds <= now ? intents_.front().second : applied_;
}

void Bot::BeforeFrame(eng::Game& game) {
  eng::Scene& scene = game.scene();

  if (game.SceneLoads() != sceneLoadsAtWinMenu_) winMenuSeenAt_ = -1;
  if (focusLostFrames_ > 0 && --focusLostFrames_ == 0) game.SetFocus(true);
  // First menu: type the name once, then start.
  if (auto* field = ShownTextField(scene)) {
    auto starts = ShownButtons(scene, "start");
    if (!starts.empty()) {
      field->text = name_;
      starts.front()->Click();
      return;
    }
  }
  // Win menu: continue one second after it opens.
  auto conts = ShownButtons(scene, "continue");
  if (!conts.empty()) {
    if (winMenuSeenAt_ < 0) {
      winMenuSeenAt_ = game.Time();
      sceneLoadsAtWinMenu_ = game.SceneLoads();
    } else if (game.Time() - winMenuSeenAt_ >= 1.0) {
      conts.front()->Click();
      winMenuSeenAt_ = -1;
    }
  }
  // Giving up the way the game allows within its retry timeline: leave the app for one frame
  // while the lose menu is up.
  if (giveUp_ && focusLostFrames_ == 0 && Race(game).lost && scene.Find(kLoseMenu)) {
    game.SetFocus(false);
    focusLostFrames_ = 1;
    ++giveUps_;
  }

  bool hold = false;
  switch (kind_) {
    case BotKind::Idle: hold = false; break;
    case BotKind::Hold: hold = true; break;
    case BotKind::Smart: hold = SmartHold(game); break;
    case BotKind::Random: {
      if (random_.Value() < 0.02f) holding_ = !holding_;
      hold = holding_;
      if (random_.Value() < 0.003f) {
        auto any = ShownButtons(scene);
        if (!any.empty()) any[static_cast<size_t>(random_.Range(0, static_cast<int>(any.size())))]->Click();
      }
      if (focusLostFrames_ == 0 && random_.Value() < 0.001f) {
        game.SetFocus(false);
        focusLostFrames_ = random_.Range(1, 30);
      }
      break;
    }
  }
  if (kind_ == BotKind::Smart) hold = Delayed(game, hold);
  applied_ = hold;
  game.input().pointerHeld = hold;
}

}  // namespace dropline
