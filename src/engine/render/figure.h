#pragma once
// Render data for a jointed figure: the renderer draws an object with this component as a body,
// a head, two arms and two legs, posed from an animation controller's state and the time spent in
// it, instead of a solid. Plain values, set by whoever builds the object; nothing here draws.
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/render.h"

namespace eng {

class FigureLook : public Cloneable<FigureLook> {
 public:
  float height = 1;              // head to feet in the object's frame, before its scale
  Material* material = nullptr;  // body and arms; its emission, lighting and transparency hold for every part
  Color skin{1, 1, 1, 1};        // the head
  Color legs{1, 1, 1, 1};
  // Whose state and time in it pick the pose; without one the figure hangs still.
  Ref<AnimationController> pose;
  // Which of `pose`'s states shows which movement; any other state hangs on the rope.
  struct Moves {
    std::string kick;    // off the wall, then tucked while swinging back in
    std::string leap;    // the last leap, arms wide, legs reaching to land
    std::string tumble;  // knocked off, limbs thrown out
    std::string cheer;   // standing, arms waving overhead
  } moves;
  // Bool parameters of `pose`: one shows the slide down the rope, one lights the figure up.
  std::string slideFlag;
  std::string flashFlag;
  Color flashEmission{1, 1, 1, 1};

  void RemapRefs(const RefRemap& r) override { r(pose); }
};

}  // namespace eng
