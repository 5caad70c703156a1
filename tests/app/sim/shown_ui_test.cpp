/*
 * Checks that the list of shown buttons, filtered by a word, and the shown text field keep up with
 * the scene. UiGame loads a scene with two buttons and a field, and its one ShownUi is asked again
 * and again while objects are made, hidden, destroyed or reloaded, so a list kept from an earlier
 * call must not show through.
 */
#include "app/sim/shown_ui.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"

namespace dropline {
namespace {

struct UiGame {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  ShownUi ui;

  UiGame() {
    // Registered as a builder, so loading scene 1 again makes the same three objects anew.
    game.SetSceneBuilder(1, [](eng::Scene& s) {
      s.Create("Start").Add<eng::Button>().label = "Start";
      s.Create("Give").Add<eng::Button>().label = "Give up";
      s.Create("Name").Add<eng::TextInputField>();
    });
    game.LoadSceneNow(1);
  }
  eng::Scene& scene() { return game.scene(); }
  std::vector<std::string> Labels(const std::string& word = "") {
    std::vector<std::string> out;
    for (eng::Button* b : ui.Buttons(scene(), word)) out.push_back(b->label);
    return out;
  }
};

using Labels = std::vector<std::string>;

// Any case matches, in the word and in the label; no word lists every button, an unlabelled one too.
TEST(ShownUi, WordsMatchInAnyCaseAndNoWordMatchesEveryButton) {
  UiGame g;
  g.scene().Create("Blank").Add<eng::Button>();
  g.scene().Create("Shout").Add<eng::Button>().label = "START OVER";
  EXPECT_EQ(g.Labels(), (Labels{"Start", "Give up", "", "START OVER"}));
  EXPECT_EQ(g.Labels("start"), (Labels{"Start", "START OVER"}));
  // The word may match anywhere, spaces included: here it spans the end of START and the beginning
  // of OVER.
  EXPECT_EQ(g.Labels("t O"), (Labels{"START OVER"}));
  EXPECT_EQ(g.Labels("overs"), Labels{});
}

TEST(ShownUi, FindsShownButtonsByWordAndTheShownField) {
  UiGame g;
  EXPECT_EQ(g.Labels(), (Labels{"Start", "Give up"}));
  EXPECT_EQ(g.Labels("GIVE"), (Labels{"Give up"}));
  EXPECT_EQ(g.Labels("continue"), Labels{});
  EXPECT_EQ(g.ui.TextField(g.scene()), g.scene().Find("Name")->Get<eng::TextInputField>());

  // Hiding an ancestor hides a button without any new object being made.
  eng::Object& menu = g.scene().Create("Menu");
  // The result is dropped: this call lets ui take in the new Menu, so the shorter list below can
  // only come from the hiding.
  g.ui.Buttons(g.scene());
  g.scene().Find("Start")->SetParent(&menu);
  menu.SetActive(false);
  g.scene().Find("Name")->SetActive(false);
  EXPECT_EQ(g.Labels(), (Labels{"Give up"}));
  EXPECT_EQ(g.ui.TextField(g.scene()), nullptr);
  menu.SetActive(true);
  EXPECT_EQ(g.Labels(), (Labels{"Start", "Give up"}));
}

TEST(ShownUi, SeesButtonsMadeLaterAndForgetsDestroyedOnes) {
  UiGame g;
  EXPECT_EQ(g.Labels("continue"), Labels{});
  g.scene().Create("Cont").Add<eng::Button>().label = "Continue";
  EXPECT_EQ(g.Labels("continue"), (Labels{"Continue"}));

  g.scene().Destroy(g.scene().Find("Give"));
  // The list is read only after a frame has run, so nothing is said about the time between Destroy
  // and that frame.
  g.game.Frame(1.0f / 60);
  EXPECT_EQ(g.Labels(), (Labels{"Start", "Continue"}));
}

TEST(ShownUi, AReloadedSceneIsListedAfresh) {
  UiGame g;
  ASSERT_EQ(g.Labels("start"), (Labels{"Start"}));
  // The same build makes as many objects; the reload alone must not leave the old list standing.
  g.game.LoadSceneNow(1);
  auto after = g.ui.Buttons(g.scene(), "start");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after.front(), g.scene().Find("Start")->Get<eng::Button>());
  // Words are matched against the label as it is now, not as it was when the button was listed.
  after.front()->label = "Start again";
  EXPECT_EQ(g.Labels("again"), (Labels{"Start again"}));
}

}  // namespace
}  // namespace dropline
