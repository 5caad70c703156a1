/*
 * Plays the game in place of a person, through the same buttons, text field and pointer state.
 * BeforeFrame is called once ahead of each frame: it first settles what earlier calls left
 * pending, then works the menus that are showing, and last sets whether the pointer is held,
 * according to the bot's kind. Waits span calls through members, measured in game time for the win
 * menu and in calls for a lost focus.
 */
#include "app/bot.h"

#include <cmath>

#include "game/race_state.h"
#include "game/runners/climber.h"
#include "game/vocabulary.h"

namespace dropline {

bool ParseBotKind(const std::string& text, BotKind& out) {
  if (text == "idle") out = BotKind::Idle;
  else if (text == "hold") out = BotKind::Hold;
  else if (text == "smart") out = BotKind::Smart;
  else if (text == "random") out = BotKind::Random;
  else return false;
  return true;
}

// The seed is mixed with a constant so that a bot given the same number as the game does not start
// its generator from the same value.
Bot::Bot(BotKind kind, std::string name, uint64_t seed, bool giveUp)
    : kind_(kind), name_(std::move(name)), giveUp_(giveUp), random_(seed ^ 0xb07b07ull) {}

namespace {

// Holding is safe unless an obstacle stands close below in the player's lane.
bool ObstacleBelow(eng::Scene& scene, eng::Object& player) {
  // Without a climber or a facing point there is no lane to compare, so the answer is false and
  // the smart bot holds.
  auto* climber = player.Get<Climber>();
  if (!climber || !climber->facingPoint) return false;
  float laneZ = climber->facingPoint->transform().Position().z;
  eng::Vec3 p = player.transform().Position();
  for (eng::Object* o : scene.FindAllWithTag(tags::kObstacle)) {
    // The window is open at both ends: a player at height 20 reacts to obstacles above 12 and
    // below 20, less than 1 from the lane in z.
    eng::Vec3 q = o->transform().Position();
    // Within reach of a held jump's landing: let go so the shorter idle hop lands above it.
    if (std::fabs(q.z - laneZ) < 1.0f && q.y < p.y && q.y > p.y - 8.0f) return true;
  }
  return false;
}

}  // namespace

void Bot::BeforeFrame(eng::Game& game) {
  eng::Scene& scene = game.scene();

  // A scene load since the win menu was timed means that menu is gone, so the next one gets its
  // own full second.
  if (game.SceneLoads() != sceneLoadsAtWinMenu_) winMenuSeenAt_ = -1;
  // A count of 3 set in one call gives the focus back on the third call after it.
  if (focusLostFrames_ > 0 && --focusLostFrames_ == 0) game.SetFocus(true);
  // First menu: type the name once, then start.
  if (auto* field = ui_.TextField(scene)) {
    auto starts = ui_.Buttons(scene, "start");
    if (!starts.empty()) {
      field->text = name_;
      starts.front()->Click();
      return;
    }
  }
  // Win menu: continue one second after it opens.
  auto conts = ui_.Buttons(scene, "continue");
  if (!conts.empty()) {
    if (winMenuSeenAt_ < 0) {
      winMenuSeenAt_ = game.Time();
      sceneLoadsAtWinMenu_ = game.SceneLoads();
    } else if (game.Time() - winMenuSeenAt_ >= 1.0) {
      conts.front()->Click();
      // If the menu is still open on the next call, the wait starts over instead of clicking every
      // frame.
      winMenuSeenAt_ = -1;
    }
  }
  if (giveUp_) {
    auto gives = ui_.Buttons(scene, "give up");
    if (!gives.empty()) gives.front()->Click();
  }

  bool hold = false;
  switch (kind_) {
    case BotKind::Idle: hold = false; break;
    case BotKind::Hold: hold = true; break;
    case BotKind::Smart: {
      eng::Object* player = Race(game).Player();
      hold = player && !ObstacleBelow(scene, *player);
      break;
    }
    case BotKind::Random: {
      // A 2% chance per call flips the hold about once in 50 frames on average.
      if (random_.Value() < 0.02f) holding_ = !holding_;
      hold = holding_;
      if (random_.Value() < 0.003f) {
        auto any = ui_.Buttons(scene);
        if (!any.empty()) any[static_cast<size_t>(random_.Range(0, static_cast<int>(any.size())))]->Click();
      }
      // The count must be zero first, so a new loss cannot start while one is still running.
      if (focusLostFrames_ == 0 && random_.Value() < 0.001f) {
        game.SetFocus(false);
        focusLostFrames_ = random_.Range(1, 30);
      }
      break;
    }
  }
  game.input().pointerHeld = hold;
}

}  // namespace dropline
