#pragma once
#include "engine/core/behaviour.h"
#include "engine/render/render.h"

namespace dropline {

// A guide line from above the player's spawn point to this object.
class LineRendering : public eng::Cloneable<LineRendering, eng::Behaviour> {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  eng::Ref<eng::LineRenderer> LineRend;
};

}  // namespace dropline
