#pragma once
// A stand-in for the person at the screen: confirms the first menu, holds or lets go, presses
// the win menu's continue button, and optionally gives up a lost race. Used by `dropline sim`,
// the screenshot mode of the window and the end-to-end tests.
#include <cstdint>
#include <string>

#include "app/sim/shown_ui.h"
#include "app/sim/smart_player.h"
#include "engine/core/game.h"
#include "engine/core/random.h"

namespace dropline {

enum class BotKind { Idle, Hold, Smart, Random };
bool ParseBotKind(const std::string& text, BotKind& out);

class Bot {
 public:
  Bot(BotKind kind, std::string name, uint64_t seed, bool giveUp = false);
  // Sets the input and presses buttons for the coming frame.
  void BeforeFrame(eng::Game& game);
  BotKind Kind() const { return kind_; }
  // Races given up so far by leaving the app while the lose menu was shown.
  int GiveUps() const { return giveUps_; }

 private:
  BotKind kind_;
  std::string name_;
  bool giveUp_;
  eng::Random random_;
  ShownUi ui_;
  double winMenuSeenAt_ = -1;
  int sceneLoadsAtWinMenu_ = -1;
  bool holding_ = false;
  int focusLostFrames_ = 0;
  int giveUps_ = 0;
  static constexpr const char* kLoseMenu = "LoseMenu";
  SmartPlayer smart_;
  ReactionDelay reaction_{kReactionSeconds};
};

}  // namespace dropline
