#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"

namespace dropline {

// Makes a UI element bob: local x, local y and scale each follow a raised cosine between their
// captured base and base × amplitude, in cycles separated by idle pauses.
class UiBounce : public eng::Cloneable<UiBounce, eng::Behaviour> {
 public:
  float idleTime = 5;
  float xAmplitude = 1;
  float xPeriod = 0;  // 0 or less: x stays put
  float yAmplitude = 1;
  float yPeriod = 0;
  float scaleAmplitude = 1;
  float scalePeriod = 0;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(rect_); }

  // Read-only views for tests.
  bool Idle() const { return idleLeft_ > 0; }
  float CycleTime() const { return time_; }

 private:
  float Wave(float min, float max, float period) const;

  float xBase_ = 0;
  float yBase_ = 0;
  eng::Vec3 scaleBase_{};
  float time_ = 0;
  float idleLeft_ = 0;
  eng::Ref<eng::UiRect> rect_;
};

}  // namespace dropline
