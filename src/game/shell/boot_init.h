#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Starts the analytics SDK, reports app activation at start and on every resume, and opens the
// race scene once the SDK is ready. Lives across scene loads for its pause handling.
class BootInit : public eng::Cloneable<BootInit, eng::Behaviour> {
 public:
  void OnCreate() override;
  void OnPause(bool paused) override;

 private:
  void InitCompleted();
};

}  // namespace dropline
