#pragma once
#include <vector>

#include "engine/core/behaviour.h"

namespace dropline {

// A rival's look-ahead sensor: obstacles and corners inside its volume.
class TriggerObs : public eng::Cloneable<TriggerObs, eng::Behaviour> {
 public:
  bool NoObs = true;

  void OnFirstFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerLeave(eng::Collider& other) override;
  size_t Count() const { return listObs.size(); }

 private:
  std::vector<eng::Object*> listObs;  // identity only, never dereferenced
};

}  // namespace dropline
