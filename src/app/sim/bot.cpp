/*
 * Plays the person at the screen one frame at a time: BeforeFrame first restores focus and handles
 * the name and win menus through ShownUi, then may give up a lost race, and last works out the
 * held pointer from the bot's kind. It has to run once ahead of each game frame, because it counts
 * lost focus in calls. Typing the name ends the call early, leaving the pointer as it was.
 */
#include "app/sim/bot.h"

#include "app/host/scene_query.h"
#include "app/sim/smart_player.h"
#include "game/race_state.h"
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

Bot::Bot(BotKind kind, std::string name, uint64_t seed, bool giveUp)
    : kind_(kind), name_(std::move(name)), giveUp_(giveUp), random_(seed ^ 0xb07b07ull) {}

void Bot::BeforeFrame(eng::Game& game) {
  eng::Scene& scene = game.scene();

  // A load since the win menu was first seen voids its time; otherwise a menu in the new scene
  // would be continued too early.
  if (game.SceneLoads() != sceneLoadsAtWinMenu_) winMenuSeenAt_ = -1;
  // A count of 1 set in the last call reaches 0 here, so exactly one frame runs unfocused.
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
      winMenuSeenAt_ = -1;
    }
  }
  // Giving up the way the game allows within its retry timeline: leave the app for one frame
  // while the lose menu is up.
  if (giveUp_ && focusLostFrames_ == 0 && Race(game).Lost() && scene.Find(kLoseMenu)) {
    game.SetFocus(false);
    focusLostFrames_ = 1;
    ++giveUps_;
  }

  bool hold = false;
  switch (kind_) {
    case BotKind::Idle: hold = false; break;
    case BotKind::Hold: hold = true; break;
    case BotKind::Smart: hold = reaction_.Apply(game.Time(), smart_.WantsHold(game)); break;
    case BotKind::Random: {
      if (random_.Value() < 0.02f) holding_ = !holding_;
      hold = holding_;
      if (random_.Value() < 0.003f) {
        auto any = ui_.Buttons(scene);
        if (!any.empty()) any[static_cast<size_t>(random_.Range(0, static_cast<int>(any.size())))]->Click();
      }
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
