/*
 * Keeps NoObsForDouble true while no Obs collider is in the volume. Each enter adds an entry and a
 * leave removes one, so an object that entered twice must leave twice.
 */
#include "game/runners/TriggerForDoubleJump.h"

#include <algorithm>

#include "engine/physics/physics.h"

namespace dropline {

void TriggerForDoubleJump::OnFirstFrame() {
  NoObsForDouble = true;
  listObs.clear();
}

void TriggerForDoubleJump::OnTriggerEnter(eng::Collider& other) {
  if (other.Tag() != "Obs") return;
  NoObsForDouble = false;
  listObs.push_back(&other.GetObject());
}

void TriggerForDoubleJump::OnTriggerLeave(eng::Collider& other) {
  if (other.Tag() != "Obs") return;
  auto it = std::find(listObs.begin(), listObs.end(), &other.GetObject());
  if (it != listObs.end()) listObs.erase(it);
  if (listObs.empty()) NoObsForDouble = true;
}

}  // namespace dropline
