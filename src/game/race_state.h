#pragma once
// State that outlives a race scene and is shared between the subsystems: the runner slots, the
// qualifying count, the race outcome flags and the player's name. One instance per running game.
#include <optional>
#include <string>

#include "engine/core/game.h"

namespace dropline {

struct RaceState {
  // Race outcome flags; reset by the finish line when a race scene's finish line is created.
  bool CameraToWinner = false;
  bool CameraToLosser = false;
  bool NextLvl = false;
  bool Loose = false;
  eng::Vec3 thisPosition{};

  // Runner slots, published when the runners are spawned; read as empty once their scene is gone.
  eng::Ref<eng::Object> Player1;
  eng::Ref<eng::Object> ObjNpc1;
  eng::Ref<eng::Object> ObjNpc2;
  eng::Ref<eng::Object> ObjNpc3;
  int CountPlayersInStage = 0;

  // The player's display name; no value until a name is loaded or confirmed.
  std::optional<std::string> NamePlayer;
  // Mirror of the first menu's name field.
  std::string PlayerName;
};

inline RaceState& Race(eng::Game& game) { return game.State<RaceState>(); }

}  // namespace dropline
