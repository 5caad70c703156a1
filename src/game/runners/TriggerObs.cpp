/*
 * Keeps NoObs true while the volume holds no Obs or Corner collider, for TestNPC to choose its
 * jump by. Each enter adds an entry and a leave removes one, so an object that entered twice must
 * leave twice before NoObs is true again.
 */
#include "game/runners/TriggerObs.h"

#include <algorithm>

#include "engine/physics/physics.h"

namespace dropline {

void TriggerObs::OnFirstFrame() {
  NoObs = true;
  listObs.clear();
}

void TriggerObs::OnTriggerEnter(eng::Collider& other) {
  const std::string& tag = other.Tag();
  if (tag == "Obs") {
    NoObs = false;
    listObs.push_back(&other.GetObject());
  }
  if (tag == "Corner") {
    NoObs = false;
    listObs.push_back(&other.GetObject());
  }
}

void TriggerObs::OnTriggerLeave(eng::Collider& other) {
  const std::string& tag = other.Tag();
  if (tag != "Obs" && tag != "Corner") return;
  // One entry per enter event, so only the first occurrence goes.
  auto it = std::find(listObs.begin(), listObs.end(), &other.GetObject());
  if (it != listObs.end()) listObs.erase(it);
  if (listObs.empty()) NoObs = true;
}

}  // namespace dropline
