#pragma once
// What the player's and the rivals' controllers share: the runner's body, its facing point and
// wall sensor, its animation and hit effect, and whether it is dead. Everyone else (the director,
// the finish line, the checkpoints, the HUD, the tools) talks to a runner through these calls.
#include <optional>

#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"
#include "game/runners/facing.h"
#include "game/runners/wall_ray.h"

namespace dropline {

class WallSensor;

class Climber : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> facingPoint;  // in the wall in front of the runner's lane
  eng::Ref<eng::Object> wallSensorObject;
  eng::Ref<eng::AnimationController> animator;
  eng::Ref<eng::Object> hitEffect;

  // Dead from an obstacle hit until put back at a respawn point.
  bool IsDead() const { return dead_; }
  // A hit not yet taken by the director.
  bool HitPending() const { return hitPending_; }
  // Takes the pending hit, if any: true once per hit.
  bool TakeHit();
  // Back in the race: still, under gravity, upright, at `position`.
  void Respawn(std::optional<eng::Vec3> position);
  // Crossed the finish line: the finish pose, and the controller stops.
  void Finished();

  // Staging for tests and tools: sets the flags without the effects of a hit.
  void SetDead(bool dead) { dead_ = dead; }
  void SetHitPending(bool pending) { hitPending_ = pending; }

  void RemapRefs(const eng::RefRemap& r) override {
    r(facingPoint);
    r(wallSensorObject);
    r(animator);
    r(hitEffect);
  }

 protected:
  Climber() = default;
  Climber(const Climber&) = default;

  // Looks up the body and the wall sensor; at the first frame.
  void BindParts();
  // Turns toward the facing point about the vertical axis.
  void FaceWall();
  bool OnWall() const;
  void LeaveWall();
  // An obstacle hit: dead, falling away from the wall, the hit effect shown for a while.
  void Kill(double effectSeconds);
  eng::Routine ArmLandingCheck();
  eng::Routine ShowHitEffect(double seconds);

  eng::Ref<WallSensor> wallSensor_;
  WallRay landingRay_;
  eng::Ref<eng::Rigidbody> body_;
  FacingMemo facing_;
  bool landingCheckArmed_ = false;
  bool dead_ = false;
  bool hitPending_ = false;
};

}  // namespace dropline
