#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// Shown only while another game process keeps the progress in this store, so that the player
// knows this window plays from memory and keeps nothing.
class SharedStoreNotice : public eng::Cloneable<SharedStoreNotice, eng::Behaviour> {
 public:
  void OnCreate() override;
};

}  // namespace dropline
