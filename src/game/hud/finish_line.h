#pragma once
#include "engine/core/behaviour.h"
#include "game/race_state.h"

namespace dropline {

// The finish line: stops the runners that cross it, counts the rivals against the qualifying
// count_, shows the banners and publishes the race outcome in RaceState, the outcome's one writer.
class FinishLine : public eng::Cloneable<FinishLine, eng::Behaviour> {
 public:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;

  // A next-level button: the race counts as won; the player's runner is not stopped.
  void Press();
  // The race counts as won, for any next-level button, with or without a finish line in the scene.
  static void DeclareWon(eng::Game& game);

  void RemapRefs(const eng::RefRemap& r) override { r(banner_); }

  // Read-only views for tests and the simulator.
  int RivalsFinished() const { return count_; }
  int QualifyingCount() const { return qualifying_; }
  bool KnockOutShown() const { return knockOutShown_; }

 private:
  void RivalArrives(eng::Object& runner);
  void Won(eng::Object& runner);
  static RaceState::Key<FinishLine> Writes() { return {}; }

  int count_ = 0;
  int qualifying_ = 0;
  eng::Ref<eng::Object> banner_;
  bool knockOutShown_ = false;
  float knockOutTime_ = 0;
};

}  // namespace dropline
