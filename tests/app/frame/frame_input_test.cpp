// The frame's input rules, as both windows feed them: presses on the UI are the UI's, any other
// mouse press or finger holds until it is released, and focus lost lets go of everything.
#include "app/frame/frame_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game.h"

namespace dropline {
namespace {

constexpr eng::Vec2 kWindow{540, 960};  // half the canvas: half a pixel per unit
constexpr eng::Vec2 kOnButton{270, 330};
constexpr eng::Vec2 kOffUi{270, 600};

// Records the focus changes the game hands its behaviours.
class FocusLog : public eng::Cloneable<FocusLog, eng::Behaviour> {
 public:
  std::vector<bool> seen;
  void OnFocus(bool hasFocus) override { seen.push_back(hasFocus); }
};

struct InputGame {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  PlaySession session{game, AudioSettings{}, PlaySession::Hooks{}};
  FrameInput input{game, session};
  FocusLog* focus = nullptr;

  // A 400×200 button 300 units above the centre covers window x 170..370, y 280..380.
  InputGame() {
    eng::Object& canvas = game.scene().Create("Canvas");
    canvas.Add<eng::Canvas>();
    eng::Object& button = game.scene().Create("Button", &canvas);
    button.transform().SetLocalPosition({0, 300, 0});
    button.Add<eng::UiRect>().size = {400, 200};
    button.Add<eng::Button>();
    focus = &game.scene().Create("Log").Add<FocusLog>();
    input.SetWindow(kWindow);
  }
  // What the game's pointer is after one frame of the session.
  bool GameHeld() {
    session.SetPointer(input.Held());
    session.Frame(1.0f / 60);
    return game.input().pointerHeld;
  }
};

TEST(FrameInput, APressOnTheUiDoesNotHoldAndOneElsewhereHoldsUntilReleased) {
  InputGame g;
  g.input.MouseDown(kOnButton);
  g.input.FingerDown(1, kOnButton);
  EXPECT_FALSE(g.GameHeld());
  g.input.MouseDown(kOffUi);
  EXPECT_TRUE(g.GameHeld());
  g.input.MouseUp();
  EXPECT_FALSE(g.GameHeld());
}

TEST(FrameInput, FingersHoldWhileAnyIsDownAndARepeatedDownCountsOnce) {
  struct Step {
    bool down;
    int64_t finger;
    bool heldAfter;
  };
  const Step steps[] = {
      {true, 7, true},   {true, 9, true},   {true, 7, true},  // 7 twice: still one finger
      {false, 7, true},  {false, 9, false},                   // both lifted
      {false, 4, false},                                      // a finger never seen down
      {true, 4, true},   {false, 4, false},
  };
  InputGame g;
  for (const Step& s : steps) {
    if (s.down) g.input.FingerDown(s.finger, kOffUi);
    else g.input.FingerUp(s.finger);
    EXPECT_EQ(g.input.Held(), s.heldAfter) << (s.down ? "down " : "up ") << s.finger;
  }
}

TEST(FrameInput, FocusLostLetsGoOfEverythingHeldAndTellsTheGameOnce) {
  InputGame g;
  g.input.MouseDown(kOffUi);
  g.input.FingerDown(3, kOffUi);
  g.input.KeyDown(Key::Space);
  ASSERT_TRUE(g.GameHeld());
  EXPECT_TRUE(g.input.SetFocus(false));
  EXPECT_FALSE(g.input.Held());
  EXPECT_FALSE(g.GameHeld()) << "the space bar's release is not seen once focus has gone";
  EXPECT_FALSE(g.input.SetFocus(false));
  EXPECT_TRUE(g.input.SetFocus(true));
  EXPECT_EQ(g.focus->seen, (std::vector<bool>{false, true}));
}

TEST(FrameInput, QuittingLosesFocusFirstUnlessItIsAlreadyLost) {
  InputGame g;
  g.input.Quit();
  g.input.Quit();
  EXPECT_EQ(g.focus->seen, (std::vector<bool>{false}));
  InputGame unfocused;
  unfocused.input.SetFocus(false);
  unfocused.input.Quit();
  EXPECT_EQ(unfocused.focus->seen, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace dropline
