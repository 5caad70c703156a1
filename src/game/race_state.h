#pragma once
// State that outlives a race scene and is shared between the subsystems: the runner slots, the
// qualifying count, the race outcome flags and the player's name. One instance per running game.
//
// Everyone reads it; each part has one writer. A change takes its writer's key, which only that
// writer can make, so what changes a part is the class named in the key. The camera hold alone is
// shared, as it follows the player's fall: the crash holds it, the respawn lets it go, and the
// finish line's knock-out holds it for good.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/game.h"
#include "game/vocabulary.h"

namespace dropline {

class FinishLine;
class NameFieldMirror;
class PlayerController;
class RaceHud;
class RunnerSpawner;
struct RaceStateTestSeam;

// The runners by slot, names::kPlayerSlot first.
using RunnerSlots = std::array<eng::Ref<eng::Object>, names::kSlotCount>;

class RaceState {
 public:
  // Made only by `Writer`, and by the tests' seam to stage a moment.
  template <class Writer>
  class Key {
    friend Writer;
    friend struct RaceStateTestSeam;
    Key() = default;
  };

  // ---- race outcome: the finish line's; reset when a race scene's finish line is created ----
  bool CameraOnWinner() const { return cameraOnWinner_; }
  // The camera stops following: the player crashed or was knocked out.
  bool CameraHeld() const { return cameraHeld_; }
  bool Qualified() const { return qualified_; }
  bool Lost() const { return lost_; }
  eng::Vec3 FinishPosition() const { return finishPosition_; }
  bool Decided() const { return qualified_ || lost_; }

  void ResetOutcome(Key<FinishLine>) { cameraOnWinner_ = cameraHeld_ = qualified_ = lost_ = false; }
  void DeclareQualified(Key<FinishLine>) {
    cameraOnWinner_ = true;
    qualified_ = true;
    lost_ = false;
  }
  void KnockOut(Key<FinishLine>) {
    qualified_ = false;
    cameraHeld_ = true;
    lost_ = true;
  }
  void PlaceFinish(Key<FinishLine>, eng::Vec3 at) { finishPosition_ = at; }

  // Between those, the player's crash holds the camera and its respawn lets it go.
  void HoldCamera(Key<PlayerController>) { cameraHeld_ = true; }
  // A knock-out holds the camera for good: a respawn that ends after it must not move it again.
  void ReleaseCamera(Key<RunnerSpawner>) {
    if (!lost_) cameraHeld_ = false;
  }

  // ---- runner slots and qualifying count: the spawner's, published when it spawns the runners;
  // the slots read as empty once their scene is gone ----
  const RunnerSlots& Runners() const { return runners_; }
  eng::Object* Player() const { return runners_[names::kPlayerSlot].Get(); }
  int QualifyingCount() const { return qualifyingCount_; }

  void PublishRunner(Key<RunnerSpawner>, size_t slot, eng::Object* runner) {
    if (slot < runners_.size()) runners_[slot].Reset(runner);
  }
  void SetQualifyingCount(Key<RunnerSpawner>, int count) { qualifyingCount_ = count; }

  // ---- the player's display name: the HUD's, which loads and confirms it; no value until then ----
  const std::optional<std::string>& PlayerName() const { return playerName_; }
  void SetPlayerName(Key<RaceHud>, const std::string& name) { playerName_ = name; }

  // ---- mirror of the first menu's name field: the mirror's ----
  const std::string& NameFieldText() const { return nameFieldText_; }
  void MirrorNameField(Key<NameFieldMirror>, const std::string& text) { nameFieldText_ = text; }

 private:
  friend struct RaceStateTestSeam;

  bool cameraOnWinner_ = false;
  bool cameraHeld_ = false;
  bool qualified_ = false;
  bool lost_ = false;
  eng::Vec3 finishPosition_{};
  RunnerSlots runners_;
  int qualifyingCount_ = 0;
  std::optional<std::string> playerName_;
  std::string nameFieldText_;
};

inline RaceState& Race(eng::Game& game) { return game.State<RaceState>(); }

}  // namespace dropline
