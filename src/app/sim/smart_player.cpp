#include "app/sim/smart_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/jump_model.h"
#include "content/tuning.h"
#include "engine/render/render.h"
#include "game/hazards.h"
#include "game/race_state.h"
#include "game/runners/climber.h"

namespace dropline {

namespace {

constexpr float kOnWallDistance = 0.12f;  // runner's face to the wall
constexpr double kWallDwell = 0.1;        // the player controller's landing to take-off
// A plan made at the landing acts a reaction time later, this long after the take-off.
constexpr float kHoldStartsAfterTakeOff = static_cast<float>(kReactionSeconds - kWallDwell);
constexpr float kSafeGap = 0.35f;  // wanted clearance between the swept capsule and an obstacle
constexpr float kLaneHalfWidth = 1.0f;

// Heights of the obstacles in the runner's lane that the camera shows below it.
std::vector<float> VisibleObstaclesBelow(eng::Scene& scene, const eng::Object& player, float laneZ) {
  std::vector<float> out;
  const eng::Object* camera = scene.mainCamera.Get();
  if (!camera) return out;
  const eng::Vec3 p = player.transform().Position();
  for (const char* deadly : kDeadlyTags)
    for (eng::Object* o : scene.FindAllWithTag(deadly)) {
      const eng::Vec3 q = o->transform().Position();
      if (std::fabs(q.z - laneZ) > kLaneHalfWidth || q.y >= p.y || !InCameraView(*camera, q)) continue;
      out.push_back(q.y);
    }
  return out;
}

// Clearance between the runner's capsule, sweeping from `approach` above its landing at `y` down
// to it while close to the wall, and the nearest obstacle centre.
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

bool InCameraView(const eng::Object& camera, eng::Vec3 point, float aspect) {
  const auto* lens = camera.Get<eng::Camera>();
  const float halfTan = std::tan(0.5f * (lens ? lens->fieldOfView : 60.0f) * 3.14159265f / 180.0f);
  const eng::Transform& t = camera.transform();
  const eng::Vec3 d = point - t.Position();
  const float depth = eng::Dot(d, t.Forward());
  if (depth <= 0) return false;
  return std::fabs(eng::Dot(d, t.Up())) <= halfTan * depth &&
         std::fabs(eng::Dot(d, t.Right())) <= halfTan * aspect * depth;
}

bool ReactionDelay::Apply(double now, bool wanted) {
  wishes_.emplace_back(now, wanted);
  while (wishes_.size() > 1 && wishes_[1].first + seconds_ <= now) wishes_.pop_front();
  if (wishes_.front().first + seconds_ <= now) applied_ = wishes_.front().second;
  return applied_;
}

// The longest hold whose landing stays clear of what the camera shows, or, when none is clear,
// the one that passes furthest from an obstacle.
float SmartPlayer::PlanHold(eng::Scene& scene, eng::Object& player) const {
  static const std::vector<std::pair<float, content::Hop>> kPlans = [] {
    std::vector<std::pair<float, content::Hop>> v;
    for (float h : {100.0f, 0.8f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f})
      v.emplace_back(h, content::PlayerHop(kHoldStartsAfterTakeOff, h));
    return v;
  }();
  const auto* climber = player.Get<Climber>();
  const std::vector<float> seen = VisibleObstaclesBelow(scene, player, climber->facingPoint->transform().Position().z);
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

bool SmartPlayer::WantsHold(eng::Game& game) {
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
  // Pressed now, the touch acts a reaction time later; it should act from the take-off, one wall
  // dwell after the landing, for the planned time.
  const double acts = now + kReactionSeconds - landedAt_ - kWallDwell;
  return acts >= 0 && acts < planHold_;
}

}  // namespace dropline
