/*
 * Checks which presses the UI takes and which go on to the game, and which button Enter stands for
 * in the first menu. Elements are placed in canvas units from the centre with y up, while Takes
 * asks in window pixels from the top left corner, so each expected point is converted by hand.
 * Buttons and text fields take presses when they are enabled and shown on a canvas.
 */
#include "app/ui/ui_hit.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"

namespace dropline {
namespace {

constexpr eng::Vec2 kWindow{540, 960};  // half the canvas: half a pixel per unit

struct UiScene {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Object* canvas = nullptr;

  UiScene() {
    canvas = &game.scene().Create("Canvas");
    canvas->Add<eng::Canvas>();
  }
  eng::Object& Element(const char* name, eng::Object* parent, eng::Vec2 pos, eng::Vec2 size) {
    eng::Object& o = game.scene().Create(name, parent);
    // Relative to the parent. The nested elements below keep plain canvas positions because their
    // parents sit at {0, 0}.
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.Add<eng::UiRect>().size = size;
    return o;
  }
  bool Takes(float x, float y) { return UiTakesPress(game.scene(), kWindow, {x, y}); }
};

// A 400×200 button 300 units above the centre covers window x 170..370, y 280..380.
TEST(UiHit, APressOnAButtonGoesToTheUiAndOneBesideItDoesNot) {
  UiScene ui;
  ui.Element("Button", ui.canvas, {0, 300}, {400, 200}).Add<eng::Button>();
  EXPECT_TRUE(ui.Takes(270, 330));
  EXPECT_TRUE(ui.Takes(171, 281));
  EXPECT_FALSE(ui.Takes(165, 330));
  EXPECT_FALSE(ui.Takes(270, 385));
  EXPECT_FALSE(ui.Takes(270, 480));  // the middle of the screen is the wall, not the UI
}

TEST(UiHit, TheTextFieldTakesPressesToo) {
  UiScene ui;
  ui.Element("Name", ui.canvas, {-200, -400}, {300, 100}).Add<eng::TextInputField>();
  // The field's centre is at x 270 - 200 / 2 = 170 and y 480 + 400 / 2 = 680, and it spans x 95 to
  // 245. The second point is its mirror image on the right.
  EXPECT_TRUE(ui.Takes(170, 680));
  EXPECT_FALSE(ui.Takes(370, 680));
}

TEST(UiHit, LabelsAndPicturesDoNotTakePresses) {
  UiScene ui;
  eng::Object& panel = ui.Element("Panel", ui.canvas, {0, 0}, {1080, 1920});
  panel.Add<eng::Image>();
  ui.Element("Title", &panel, {0, 0}, {800, 200}).Add<eng::TextLabel>().text = "GO!";
  EXPECT_FALSE(ui.Takes(270, 480));
}

TEST(UiHit, HiddenDisabledOrCanvaslessButtonsLetThePressThrough) {
  UiScene ui;
  eng::Object& menu = ui.Element("Menu", ui.canvas, {0, 0}, {1080, 1920});
  ui.Element("InHiddenMenu", &menu, {0, 300}, {400, 200}).Add<eng::Button>();
  menu.SetActive(false);
  ui.Element("Disabled", ui.canvas, {0, -300}, {400, 200}).Add<eng::Button>().SetEnabled(false);
  ui.Element("NoCanvas", nullptr, {0, 0}, {400, 200}).Add<eng::Button>();
  // Each point is the middle of one of the three buttons, so a miss cannot come from the position.
  EXPECT_FALSE(ui.Takes(270, 330));
  EXPECT_FALSE(ui.Takes(270, 630));
  EXPECT_FALSE(ui.Takes(270, 480));
  menu.SetActive(true);
  EXPECT_TRUE(ui.Takes(270, 330));
}

TEST(UiHit, EnterPressesTheFirstMenusStartButtonOnlyWhileThatMenuIsShown) {
  UiScene ui;
  eng::Object& retry = ui.Element("RetryButton", ui.canvas, {0, 0}, {100, 100});
  retry.Add<eng::Button>().label = "Start again";  // a start button outside the first menu
  eng::Object& menu = ui.Element("FirstMenu", ui.canvas, {0, 0}, {1080, 1920});
  ui.Element("Other", &menu, {0, 100}, {100, 100}).Add<eng::Button>().label = "Options";
  eng::Button& start = ui.Element("StartButton", &menu, {0, -100}, {100, 100}).Add<eng::Button>();
  start.label = "Start";
  // Other is made before StartButton and RetryButton before both, so taking the first button found
  // would fail here.
  EXPECT_EQ(FirstMenuStartButton(ui.game.scene()), &start);
  menu.SetActive(false);
  // RetryButton is still shown but must not stand in for the hidden one.
  EXPECT_EQ(FirstMenuStartButton(ui.game.scene()), nullptr);
}

}  // namespace
}  // namespace dropline
