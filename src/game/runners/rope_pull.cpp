#include "game/runners/rope_pull.h"

#include "game/vocabulary.h"

namespace dropline {

namespace {
constexpr float kRopeFallSpeed = -50;
constexpr eng::Vec3 kRopeSidePush{-200, 0, 0};
}  // namespace

void RopePull::OnFirstFrame() { body_ = GetObject().Get<eng::Rigidbody>(); }

void RopePull::OnFrame() {
  if (!body_) return;
  // Whatever gravity or contacts did to the vertical speed since last frame is discarded.
  eng::Vec3 v = body_->Velocity();
  body_->SetVelocity({v.x, kRopeFallSpeed, v.z});
}

void RopePull::OnTriggerEnter(eng::Collider& other) {
  if (!body_) return;
  const std::string& tag = other.Tag();
  // Whatever solid the rope swings into pushes it off, deadly or not.
  if (tag == tags::kWall || tag == tags::kObstacle) body_->SetVelocity(body_->Velocity() + kRopeSidePush);
}

}  // namespace dropline
