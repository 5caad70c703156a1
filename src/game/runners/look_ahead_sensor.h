#pragma once
#include <vector>

#include "engine/core/behaviour.h"

namespace dropline {

// A rival's look-ahead volume: clear while no obstacle (and, if it counts them, no corner) is
// inside it.
class LookAheadSensor : public eng::Cloneable<LookAheadSensor, eng::Behaviour> {
 public:
  bool countsCorners = true;
  bool clear = true;

  void OnFirstFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerLeave(eng::Collider& other) override;
  size_t Count() const { return inside_.size(); }

 private:
  bool Counts(const std::string& tag) const;

  std::vector<eng::Object*> inside_;  // identity only, never dereferenced; one entry per enter
};

}  // namespace dropline
