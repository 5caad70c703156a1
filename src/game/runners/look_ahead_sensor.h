#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"

namespace dropline {

// A rival's look-ahead volume: clear while no obstacle (and, if it counts them, no corner) is
// inside it. With a lateness, `clear` follows what the volume holds that many seconds late: a
// slow rival notices an obstacle, and that it has passed, only after a while.
class LookAheadSensor : public eng::Cloneable<LookAheadSensor, eng::Behaviour> {
 public:
  bool countsCorners = true;
  bool clear = true;
  double lateness = 0;  // seconds

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerLeave(eng::Collider& other) override;
  size_t Count() const { return inside_.size(); }
  // What Counts() reads: the volume's overlaps with anything else are left out.
  static std::vector<std::string> TagsHeard(bool countsCorners);

 private:
  bool Counts(const std::string& tag) const;
  void Report(bool nowClear);

  std::vector<eng::Object*> inside_;             // identity only, never dereferenced; one entry per enter
  std::deque<std::pair<double, bool>> pending_;  // (time seen, clear) not yet reported
};

}  // namespace dropline
