#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"

namespace dropline {

// A line from a point fixed relative to the player's spawn point to this object.
class RopeGuideLine : public eng::Cloneable<RopeGuideLine, eng::Behaviour> {
 public:
  eng::Vec3 anchorOffset{};  // from the spawn point to the line's far end

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  eng::Ref<eng::LineRenderer> line_;
  eng::Scene::Found spawn_;
};

}  // namespace dropline
