#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

class GlobalCollision;

// Side sensor for meeting another runner that is off every wall and the ground.
class EnemyCollision : public eng::Cloneable<EnemyCollision, eng::Behaviour> {
 public:
  bool Enemy = false;
  eng::Ref<eng::Object> GlobColl;
  bool OnLeft = false;
  bool OnRight = false;
  bool OnGround = false;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void RemapRefs(const eng::RefRemap& r) override { r(GlobColl); }

 private:
  eng::Ref<GlobalCollision> ScriptGC;
};

}  // namespace dropline
