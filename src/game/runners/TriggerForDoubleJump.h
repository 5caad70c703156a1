#pragma once
#include <vector>

#include "engine/core/behaviour.h"

namespace dropline {

// Second look-ahead sensor: obstacles only.
class TriggerForDoubleJump : public eng::Cloneable<TriggerForDoubleJump, eng::Behaviour> {
 public:
  bool NoObsForDouble = true;

  void OnFirstFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerLeave(eng::Collider& other) override;
  size_t Count() const { return listObs.size(); }

 private:
  std::vector<eng::Object*> listObs;  // identity only, never dereferenced
};

}  // namespace dropline
