/*
 * Ties each routine to the owning object's token, not the behaviour's.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game.h"

namespace eng {

void Behaviour::StartRoutine(Routine routine) { game().AddRoutine(GetObject().Token(), std::move(routine)); }

}  // namespace eng
