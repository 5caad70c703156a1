#pragma once
#include "engine/core/behaviour.h"
#include "engine/render/render.h"

namespace dropline {

// A line from below and beside the player's spawn point to this object.
class RopeLine : public eng::Cloneable<RopeLine, eng::Behaviour> {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  eng::Ref<eng::LineRenderer> LineRend;
};

}  // namespace dropline
