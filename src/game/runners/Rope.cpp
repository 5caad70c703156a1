#include "game/runners/Rope.h"

namespace dropline {

namespace {
constexpr float kRopeFallSpeed = -50;
constexpr eng::Vec3 kRopeSidePush{-200, 0, 0};
}  // namespace

void Rope::OnFirstFrame() { Rigi = GetObject().Get<eng::Rigidbody>(); }

void Rope::OnFrame() {
  if (!Rigi) return;
  // Whatever gravity or contacts did to the vertical speed since last frame is discarded.
  eng::Vec3 v = Rigi->Velocity();
  Rigi->SetVelocity({v.x, kRopeFallSpeed, v.z});
}

void Rope::OnTriggerEnter(eng::Collider& other) {
  if (!Rigi) return;
  const std::string& tag = other.Tag();
  if (tag == "LeftWall" || tag == "Obs") Rigi->SetVelocity(Rigi->Velocity() + kRopeSidePush);
}

}  // namespace dropline
