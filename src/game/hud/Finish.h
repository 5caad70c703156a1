#pragma once
#include "engine/core/behaviour.h"

namespace dropline {

// The finish line: stops the runners that cross it, counts the rivals against the qualifying
// count, shows the banners and publishes the race outcome flags in RaceState.
class Finish : public eng::Cloneable<Finish, eng::Behaviour> {
 public:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(eng::Collider& other) override;

  // A next-level button: the race counts as won; the player's runner is not stopped.
  void NextLVLButton();

  void RemapRefs(const eng::RefRemap& r) override { r(Finishing); }

  // Read-only views for tests and the simulator.
  int RivalsFinished() const { return count; }
  int QualifyingCount() const { return ValueCount; }
  bool KnockOutShown() const { return PlayingAnim; }

 private:
  void ArrivalOfRival(eng::Object& runner);
  void Won(eng::Object& runner);

  int count = 0;
  int ValueCount = 0;
  eng::Ref<eng::Object> Finishing;
  bool PlayingAnim = false;
  float timer = 0;
};

}  // namespace dropline
