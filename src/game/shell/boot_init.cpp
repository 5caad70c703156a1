#include "game/shell/boot_init.h"

#include "engine/core/game.h"
#include "engine/services/analytics.h"
#include "game/vocabulary.h"

namespace dropline {

void BootInit::OnCreate() {
  // Coming back to the boot scene builds a second BootInit; it still opens the race, but only
  // the first one is kept, so a resume reports one activation rather than one per visit.
  bool another = false;
  for (eng::Behaviour* b : scene().Behaviours())
    if (b && b != this && dynamic_cast<BootInit*>(b) && !b->GetObject().Destroyed()) another = true;
  if (!another) GetObject().keepAcrossLoads = true;

  eng::Analytics* sdk = game().services().analytics;
  if (!sdk) return;
  eng::Ref<BootInit> self(this);
  sdk->Init([self] {
    if (BootInit* b = self.Get()) b->InitCompleted();
  });
}

void BootInit::InitCompleted() {
  if (eng::Analytics* sdk = game().services().analytics) sdk->ActivateApp();
  game().LoadScene(scenes::kRace);
}

void BootInit::OnPause(bool paused) {
  if (paused) return;
  eng::Analytics* sdk = game().services().analytics;
  if (!sdk) return;
  if (sdk->IsInitialized()) {
    sdk->ActivateApp();
  } else {
    // Activation goes out when this initialisation completes; no scene is opened from here.
    sdk->Init([sdk] { sdk->ActivateApp(); });
  }
}

}  // namespace dropline
