#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Ways back to the boot scene, for buttons and ad callbacks; the game's own code calls none.
class BootRestart : public eng::Cloneable<BootRestart, eng::Behaviour> {
 public:
  // An interstitial was closed: back to the boot scene at once. No ad service is involved.
  void OnInterstitialClosed();
  // Both wait 5 s of frame time, then open the boot scene; they die with this object.
  eng::Routine RestartLater();
  eng::Routine RestartLaterWithReward();
};

}  // namespace dropline
