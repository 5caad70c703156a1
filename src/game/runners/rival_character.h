#pragma once
// A rival's character for one race: how much drag slows it, how far ahead its look-ahead reaches,
// how late it reacts to what the look-ahead holds and how often it kicks away from an obstacle.
// Drawn from the game's random source on the rival's first frame, so every race and every retry
// meets differently skilled rivals while a seeded run stays the same.
#include <vector>

#include "engine/core/behaviour.h"
#include "game/runners/look_ahead_sensor.h"
#include "game/runners/rival_controller.h"

namespace dropline {

struct Span {
  float min = 0;
  float max = 0;
  float At(float u) const { return min + (max - min) * u; }
};

class RivalCharacter : public eng::Cloneable<RivalCharacter, eng::Behaviour> {
 public:
  Span drag;      // per second
  Span reach;     // look-ahead depth as a share of where the drawn full jump lands
  Span lateness;  // seconds
  Span escape;    // chance in [0, 1]
  // Where a full jump lands below the take-off, sampled evenly across the drag span (at least
  // one value); the look-ahead is placed from it.
  std::vector<float> fullJumpDrop;
  eng::Ref<RivalController> controller;
  eng::Ref<LookAheadSensor> lookAhead;

  void OnFirstFrame() override;
  void RemapRefs(const eng::RefRemap& r) override {
    r(controller);
    r(lookAhead);
  }

  // The drawn values, for tests and the simulator.
  float Drag() const { return drag_; }
  float Reach() const { return reach_; }
  float Lateness() const { return lateness_; }
  float Escape() const { return escape_; }
  // The full-jump drop at drag `d`, interpolated in the table.
  float FullJumpDropAt(float d) const;

 private:
  float drag_ = 0, reach_ = 0, lateness_ = 0, escape_ = 0;
};

}  // namespace dropline
