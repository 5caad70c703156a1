#pragma once
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"

namespace dropline {

// A free rope body held at a fixed downward speed and knocked sideways by walls and obstacles.
class RopePull : public eng::Cloneable<RopePull, eng::Behaviour> {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Ref<eng::Rigidbody> body_;
};

}  // namespace dropline
