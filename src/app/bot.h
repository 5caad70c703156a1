#pragma once
// A stand-in for the person at the screen: confirms the first menu, holds or lets go, presses
// the win menu's continue button, and optionally gives up a lost race. Used by `dropline sim`,
// the screenshot mode of the window and the end-to-end tests.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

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

  // The smart bot reacts no faster than a person: what it sees acts on the touch this late.
  static constexpr double kReactionSeconds = 0.15;
  static constexpr float kViewAspect = 9.0f / 16.0f;  // the portrait window the camera fills

 private:
  BotKind kind_;
  std::string name_;
  bool giveUp_;
  eng::Random random_;
  double winMenuSeenAt_ = -1;
  int sceneLoadsAtWinMenu_ = -1;
  bool holding_ = false;
  int focusLostFrames_ = 0;
  int giveUps_ = 0;

  // Smart play: one plan a landing, applied through a reaction delay.
  static constexpr const char* kLoseMenu = "LoseMenu";
  static constexpr float kOnWallDistance = 0.12f;          // runner's face to the wall
  static constexpr double kWallDwell = 0.1;                // landing to take-off
  static constexpr float kHoldStartsAfterTakeOff = 0.05f;  // kReactionSeconds - kWallDwell
  static constexpr float kSafeGap = 0.35f;
  bool SmartHold(eng::Game& game);
  float PlanHold(eng::Scene& scene, eng::Object& player);
  bool Delayed(eng::Game& game, bool wanted);
  std::deque<std::pair<double, bool>> intents_;
  bool applied_ = false;
  bool wasOnWall_ = false;
  double landedAt_ = -1;
  float planHold_ = 0;
};

}  // namespace dropline
