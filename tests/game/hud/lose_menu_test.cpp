/*
 * Checks that the lose menu follows the race's lost flag, frame by frame. LoseScene loads a hidden
 * menu with a hidden button and a LoseMenu on a separate object, which therefore runs while the
 * menu is inactive; the tests set race flags through the seam and step frames.
 */
#include "game/hud/lose_menu.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"

namespace dropline {
namespace {

constexpr float kDt = 1.0f / 60;

struct LoseScene {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Object* menu = nullptr;
  eng::Object* button = nullptr;

  LoseScene() {
    // The builder writes to members through this, so a LoseScene must stay where it was
    // constructed.
    game.SetSceneBuilder(1, [this](eng::Scene& s) {
      menu = &s.Create("LoseMenu");
      button = &s.Create("NOTnowButton", menu);
      button->SetActive(false);
      menu->SetActive(false);
      s.Create("LoseFlow").Add<LoseMenu>().menu = menu;
    });
    game.LoadSceneNow(1);
  }
};

TEST(LoseMenu, StaysHiddenWhileTheRaceIsOpenOrWon) {
  LoseScene scene;
  for (int i = 0; i < 30; ++i) scene.game.Frame(kDt);
  EXPECT_FALSE(scene.menu->ActiveSelf());
  Seam(Race(scene.game)).qualified = true;
  Seam(Race(scene.game)).cameraHeld = true;  // an obstacle hit is no loss
  // Thirty more frames, half a second, give a wrong reaction time to appear.
  for (int i = 0; i < 30; ++i) scene.game.Frame(kDt);
  EXPECT_FALSE(scene.menu->ActiveSelf());
}

TEST(LoseMenu, ShowsFromTheKnockOutOnAndLeavesItsPartsAlone) {
  LoseScene scene;
  scene.game.Frame(kDt);
  Seam(Race(scene.game)).lost = true;
  scene.game.Frame(kDt);
  EXPECT_TRUE(scene.menu->ActiveSelf());
  EXPECT_FALSE(scene.button->ActiveSelf()) << "the give-up button is the director's to show";
  // Hidden again by someone else while the loss stands, it comes back.
  scene.menu->SetActive(false);
  scene.game.Frame(kDt);
  EXPECT_TRUE(scene.menu->ActiveSelf());
}

}  // namespace
}  // namespace dropline
