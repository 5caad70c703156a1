#pragma once
// State that outlives a race scene and is shared between the subsystems: the runner slots, the
// qualifying count, the race outcome flags and the player's name. One instance per running game.
//
// Game code changes the outcome through the operations below, so each change has one name to
// look for; the fields stay readable by all and writable by tests that stage a moment.
#include <array>
#include <optional>
#include <string>

#include "engine/core/game.h"
#include "game/vocabulary.h"

namespace dropline {

struct RaceState {
  // ---- race outcome: reset when a race scene's finish line is created ----
  bool cameraOnWinner = false;
  bool cameraHeld = false;  // the camera stops following: the player crashed or was knocked out
  bool qualified = false;
  bool lost = false;
  eng::Vec3 finishPosition{};

  void ResetOutcome() { cameraOnWinner = cameraHeld = qualified = lost = false; }
  void DeclareQualified() {
    cameraOnWinner = true;
    qualified = true;
    lost = false;
  }
  void KnockOut() {
    qualified = false;
    cameraHeld = true;
    lost = true;
  }
  void HoldCamera() { cameraHeld = true; }
  // A knock-out holds the camera for good: a respawn that ends after it must not move it again.
  void ReleaseCamera() {
    if (!lost) cameraHeld = false;
  }
  bool Decided() const { return qualified || lost; }

  // ---- runner slots (names::kPlayerSlot first), published when the runners are spawned; read
  // as empty once their scene is gone ----
  std::array<eng::Ref<eng::Object>, names::kSlotCount> runners;
  int qualifyingCount = 0;

  eng::Object* Player() const { return runners[names::kPlayerSlot].Get(); }

  // The player's display name; no value until a name is loaded or confirmed.
  std::optional<std::string> playerName;
  // Mirror of the first menu's name field.
  std::string nameFieldText;
};

inline RaceState& Race(eng::Game& game) { return game.State<RaceState>(); }

}  // namespace dropline
