/*
 * Redraws a line each frame from 50 units above the object named RespPlayer to this object, and
 * leaves the line as it was when no such object is found.
 */
#include "game/runners/LineRendering.h"

#include "engine/core/scene.h"

namespace dropline {

namespace {
constexpr eng::Vec3 kAnchorOffset{0, 50, 0};  // added: above the spawn point
}  // namespace

void LineRendering::OnFirstFrame() { LineRend = GetObject().Get<eng::LineRenderer>(); }

void LineRendering::OnFrame() {
  if (!LineRend) return;
  eng::Object* spawn = scene().Find("RespPlayer");
  if (!spawn) return;
  LineRend->SetPosition(0, spawn->transform().Position() + kAnchorOffset);
  LineRend->SetPosition(1, transform().Position());
}

}  // namespace dropline
