#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Ways back to the boot scene, for buttons and ad callbacks; the game's own code calls none.
class Restart : public eng::Cloneable<Restart, eng::Behaviour> {
 public:
  // An interstitial was closed: back to the boot scene at once. No ad service is involved.
  void onInterstitialAdClosed();
  // Both wait 5 s of frame time, then open the boot scene; they die with this object.
  eng::Routine Restarting();
  eng::Routine RestartingWithReward();
};

}  // namespace dropline
