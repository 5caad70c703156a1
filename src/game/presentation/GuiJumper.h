#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"

namespace dropline {

// Makes a UI element bob: local x, local y and scale each follow a raised cosine between their
// captured base and base × amplitude, in cycles separated by idle pauses.
class GuiJumper : public eng::Cloneable<GuiJumper, eng::Behaviour> {
 public:
  float IdleTime = 5;
  float XAmplitude = 1;
  float XPeriod = 0;  // 0 or less: x stays put
  float YAmplitude = 1;
  float YPeriod = 0;
  float ScaleAmplitude = 1;
  float ScalePeriod = 0;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void RemapRefs(const eng::RefRemap& r) override { r(m_RectTrans); }

  // Read-only views for tests.
  bool Idle() const { return m_IdleTime > 0; }
  float CycleTime() const { return m_Time; }

 private:
  float UpdateParameter(float min, float max, float period) const;

  float XBase = 0;
  float YBase = 0;
  eng::Vec3 ScaleBase{};
  float m_Time = 0;
  float m_IdleTime = 0;
  eng::Ref<eng::UiRect> m_RectTrans;
};

}  // namespace dropline
