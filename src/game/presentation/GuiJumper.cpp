/*
 * Drives a UI element's pose from one clock shared by its three waves. The rect is found on
 * creation and the base pose captured on the first frame; each pose is computed from that base, so
 * errors don't build up.
 */
#include "game/presentation/GuiJumper.h"

#include <cmath>

#include "engine/core/game.h"

namespace dropline {

void GuiJumper::OnCreate() { m_RectTrans = GetObject().Get<eng::UiRect>(); }

void GuiJumper::OnFirstFrame() {
  if (!m_RectTrans) return;
  const eng::Transform& t = m_RectTrans->GetObject().transform();
  XBase = t.LocalPosition().x;
  YBase = t.LocalPosition().y;
  ScaleBase = t.LocalScale();
}

void GuiJumper::OnFrame() {
  if (!m_RectTrans) return;
  const float dt = game().DeltaTime();
  m_IdleTime -= dt;
  if (m_IdleTime > 0) return;

  m_Time += dt;
  // The longest period ends the cycle: with periods 1 and 2 the shorter wave runs twice.
  if (m_Time > XPeriod && m_Time > YPeriod && m_Time > ScalePeriod) {
    // The cycle is over; this frame shows the pose at time 0, the base pose.
    m_Time = 0;
    m_IdleTime = IdleTime;
  }

  float x = XBase;
  if (XPeriod > 0) x = UpdateParameter(XBase, XBase * XAmplitude, XPeriod);
  float y = YBase;
  if (YPeriod > 0) y = UpdateParameter(YBase, YBase * YAmplitude, YPeriod);
  float s = 1;
  if (ScalePeriod > 0) s = UpdateParameter(1, ScaleAmplitude, ScalePeriod);

  eng::Transform& t = transform();
  t.SetLocalPosition({x, y, t.LocalPosition().z});
  t.SetLocalScale(ScaleBase * s);
}

float GuiJumper::UpdateParameter(float min, float max, float period) const {
  // Phase 0 gives weight 0 and min; phase 0.5 gives weight 1 and max.
  const float phase = std::fmod(m_Time, period) / period;
  const float angle = ((phase + phase) * eng::kPi) + eng::kPi;
  const float w = (std::cos(angle) + 1.0f) * 0.5f;
  return eng::Lerp(min, max, w);
}

}  // namespace dropline
