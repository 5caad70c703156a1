#include "game/runners/rope_guide_line.h"

#include "engine/core/scene.h"
#include "game/vocabulary.h"

namespace dropline {

void RopeGuideLine::OnFirstFrame() { line_ = GetObject().Get<eng::LineRenderer>(); }

void RopeGuideLine::OnFrame() {
  if (!line_) return;
  // Looked up again whenever objects change: the spawn point may be rebuilt with the course.
  eng::Object* spawn = scene().Find(names::kSpawnPoints[names::kPlayerSlot], spawn_);
  if (!spawn) return;
  line_->SetPosition(0, spawn->transform().Position() + anchorOffset);
  line_->SetPosition(1, transform().Position());
}

}  // namespace dropline
