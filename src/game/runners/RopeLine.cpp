#include "game/runners/RopeLine.h"

#include "engine/core/scene.h"

namespace dropline {

namespace {
constexpr eng::Vec3 kAnchorOffset{2, 250, 0};  // subtracted: below and beside the spawn point
}  // namespace

void RopeLine::OnFirstFrame() { LineRend = GetObject().Get<eng::LineRenderer>(); }

void RopeLine::OnFrame() {
  if (!LineRend) return;
  // Looked up every frame: the spawn point may be rebuilt with the course.
  eng::Object* spawn = scene().Find("RespPlayer");
  if (!spawn) return;
  LineRend->SetPosition(0, spawn->transform().Position() - kAnchorOffset);
  LineRend->SetPosition(1, transform().Position());
}

}  // namespace dropline
