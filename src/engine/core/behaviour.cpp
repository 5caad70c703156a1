#include "engine/core/behaviour.h"

#include "engine/core/game.h"

namespace eng {

void Behaviour::StartRoutine(Routine routine) { game().AddRoutine(GetObject().Token(), std::move(routine)); }

bool Behaviour::IsActiveAndEnabled() const { return Enabled() && GetObject().ActiveInHierarchy(); }

}  // namespace eng
