/*
 * Drives a whole game through its session with key presses and frames, and checks what the keys do
 * in the menus, the race and the pause menu. Input goes in through KeyDown and KeyUp, Frames lets
 * the game act on it, and the results are read from the scene, the recorded sound cues, the stored
 * preferences and the saved settings. The last tests cover the rule that a race needs a name that
 * is not blank.
 */
#include "app/session/play_session.h"

#include <gtest/gtest.h>

#include <array>

#include "game/prefs_keys.h"
#include "game/shell/start_needs_name.h"
#include "game/sound_cues.h"
#include "session_fixture.h"

namespace dropline {
namespace {

using session_test::SessionGame;
using Cue = eng::RecordingAudio::Cue;

// A hidden menu is not found by name, so a null result counts as not shown, just like an inactive
// one.
bool FirstMenuShown(SessionGame& g) {
  eng::Object* menu = g.scene().Find("FirstMenu");
  return menu && menu->ActiveInHierarchy();
}

TEST(PlaySession, EnterSpaceAndPadAStartTheRaceFromTheFirstMenu) {
  // Each key needs a fresh game, because a successful start leaves the menu.
  for (Key key : {Key::Confirm, Key::Space, Key::PadA}) {
    SessionGame g;
    ASSERT_TRUE(FirstMenuShown(g));
    // The name comes first, and one frame lets the start button become enabled; with a blank name
    // the key would start nothing.
    ShownTextField(g.scene())->text = "Ann";
    g.Frames(1);
    // Down and up arrive with no frame between them, so a tap shorter than a frame must still
    // count as a press.
    g.session->KeyDown(key);
    g.session->KeyUp(key);
    g.Frames(60);  // the name is taken 0.7 s into the race scene
    EXPECT_FALSE(FirstMenuShown(g)) << static_cast<int>(key);
    EXPECT_EQ(Race(g.game()).PlayerName(), "Ann");
    EXPECT_GE(g.Count({Cue::Play, sounds::kClick}), 1);
  }
}

TEST(PlaySession, SpaceWhileTypingIsACharacterNotAPress) {
  SessionGame g;
  ShownTextField(g.scene())->text = "Ann";
  g.Frames(1);
  // The typing flag marks the key as text input: it must neither press Start nor be held as the
  // game's pointer.
  g.session->KeyDown(Key::Space, /*typing=*/true);
  g.Frames(30);
  EXPECT_TRUE(FirstMenuShown(g));
  EXPECT_FALSE(g.game().input().pointerHeld);
}

// Each menu's primary button, shown alone, is what Enter presses; the others are left alone.
TEST(PlaySession, EnterPressesThePrimaryButtonOfTheMenuOnShow) {
  struct Row {
    const char* menu;
    const char* button;
  };
  for (const Row& row :
       {Row{"FirstMenu", "StartButton"}, Row{"MenuWin", "ContinueButton"}, Row{"LoseMenu", "RetryButton"}}) {
    SessionGame g;
    std::array<int, 3> clicks{};
    const std::array<const char*, 3> buttons{"StartButton", "ContinueButton", "RetryButton"};
    // All three menus are hidden first so that the one under test is the only one of them that can
    // offer a primary button.
    for (const char* menu : {"FirstMenu", "MenuWin", "LoseMenu"})
      if (eng::Object* m = g.scene().Find(menu)) m->SetActive(false);
    // Hidden objects are not found by name: walk the scene for the menu and the buttons.
    eng::Object* menu = nullptr;
    for (auto& o : g.scene().Objects()) {
      if (o->Name() == row.menu) menu = o.get();
      // Replacing onClick makes a press count and do nothing else, so no button starts or reloads
      // a race during the test. The index is captured by value, so each handler keeps its own
      // counter.
      for (size_t i = 0; i < buttons.size(); ++i)
        if (o->Name() == buttons[i])
          if (auto* b = o->Get<eng::Button>()) b->onClick = [&clicks, i] { ++clicks[i]; };
    }
    ASSERT_NE(menu, nullptr) << row.menu;
    menu->SetActive(true);
    // Where a name field is on show, it needs a name or its start button would stay disabled.
    if (auto* field = ShownTextField(g.scene())) field->text = "Ann";
    g.Frames(1);
    ASSERT_NE(PrimaryButton(g.scene()), nullptr) << row.menu;
    EXPECT_EQ(PrimaryButton(g.scene())->GetObject().Name(), row.button);
    g.session->KeyDown(Key::Confirm);
    g.Frames(1);
    for (size_t i = 0; i < buttons.size(); ++i)
      EXPECT_EQ(clicks[i], std::string(buttons[i]) == row.button ? 1 : 0) << row.menu << " " << buttons[i];
  }
}

TEST(PlaySession, PauseStopsTheRaceAndIsNoGiveUp) {
  // The preference turns the first menu off before the game begins; its value of 0 is also what
  // the give-up check further down relies on.
  SessionGame g([](eng::PrefsStore& p) { p.SetInt(keys::kShowFirstMenu, 0); });
  g.StartRace();
  g.session->KeyDown(Key::Space);
  g.Frames(90);  // holding, well into the race
  // Copies the positions in runner order, leaving out empty slots, so that snapshots taken at
  // different times can be compared index by index.
  auto positions = [&] {
    std::vector<eng::Vec3> out;
    for (const auto& r : Race(g.game()).Runners())
      if (r) out.push_back(r->transform().Position());
    return out;
  };
  const std::vector<eng::Vec3> before = positions();
  ASSERT_EQ(before.size(), 4u);
  const double time = g.game().Time();
  const uint64_t frames = g.game().FrameCount();

  g.session->KeyDown(Key::Back);
  ASSERT_TRUE(g.session->Paused());
  // The rope hiss of the held key must be stopped by the pause itself, before another frame runs.
  EXPECT_EQ(g.audio->cues.back(), (Cue{Cue::LoopOff, sounds::kRopeHiss}));
  // These frames go to the session while it is paused. The game's clock and frame count must not
  // advance at all, hence the exact comparisons below.
  g.Frames(180);
  const std::vector<eng::Vec3> during = positions();
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(during[i].x, before[i].x) << i;
    EXPECT_EQ(during[i].y, before[i].y) << i;
    EXPECT_EQ(during[i].z, before[i].z) << i;
  }
  EXPECT_EQ(g.game().Time(), time);
  EXPECT_EQ(g.game().FrameCount(), frames);
  // A give-up is what a focus loss writes; the pause wrote nothing of the kind.
  EXPECT_EQ(g.host->prefs->GetInt(keys::kShowFirstMenu, -1), 0);

  g.session->KeyDown(Key::Back);
  EXPECT_FALSE(g.session->Paused());
  g.Frames(30);
  const std::vector<eng::Vec3> after = positions();
  int moved = 0;
  for (size_t i = 0; i < before.size(); ++i) moved += (after[i] - before[i]).Length() > 0.01f ? 1 : 0;
  // Three of the four runners must have moved more than 0.01, which leaves room for one that
  // happens to stand still.
  EXPECT_GE(moved, 3);
  g.game().SetFocus(false);  // the check above can fail: a real focus loss does write it
  // The default of -1 would show a missing entry, so a 1 here was really written.
  EXPECT_EQ(g.host->prefs->GetInt(keys::kShowFirstMenu, -1), 1);
}

// Walks the selection through the pause menu by keys alone. The entries run Resume, sound, music,
// Quit, and each change of a setting must add one entry to the saved list, so the list's length
// shows whether a key had an effect.
TEST(PlaySession, PauseMenuKeysPickTheirEntries) {
  SessionGame g;
  g.session->KeyDown(Key::Back);
  ASSERT_TRUE(g.session->Paused());
  EXPECT_EQ(g.session->Menu().Selected(), PauseMenu::Item::Resume);
  g.session->KeyDown(Key::Up);  // wraps round to the last entry
  EXPECT_EQ(g.session->Menu().Selected(), PauseMenu::Item::Quit);
  // From Quit the first step wraps round to Resume and the second reaches the sound entry, which
  // Confirm switches off. The menu stays open with that entry selected, so one more step down
  // reaches music.
  g.session->KeyDown(Key::Down);
  g.session->KeyDown(Key::Down);
  g.session->KeyDown(Key::Confirm);
  ASSERT_EQ(g.saved.size(), 1u);
  EXPECT_FALSE(g.saved.back().sound);
  EXPECT_TRUE(g.saved.back().music);
  g.session->KeyDown(Key::Down);
  g.session->KeyDown(Key::PadA);
  ASSERT_EQ(g.saved.size(), 2u);
  EXPECT_FALSE(g.saved.back().music);
  EXPECT_EQ(g.quits, 0);
  g.session->KeyDown(Key::Down);
  g.session->KeyDown(Key::Space);
  EXPECT_EQ(g.quits, 1);
  EXPECT_TRUE(g.session->Paused());  // quitting is the window's business, through its own path

  g.session->KeyDown(Key::PadB);
  EXPECT_FALSE(g.session->Paused());
  // Sound was switched off in the menu above, so this key turns it back on and saves a third time.
  g.session->KeyDown(Key::ToggleSound);  // M outside the menu
  ASSERT_EQ(g.saved.size(), 3u);
  EXPECT_TRUE(g.saved.back().sound);
  g.session->KeyDown(Key::ToggleSound, /*typing=*/true);  // an M typed into the name
  EXPECT_EQ(g.saved.size(), 3u);
  g.session->KeyDown(Key::PadStart);
  EXPECT_TRUE(g.session->Paused());
  g.session->Choose(PauseMenu::Item::Resume);
  EXPECT_FALSE(g.session->Paused());
}

TEST(StartNeedsName, BlankNamesAreOnlySpaces) {
  struct Row {
    const char* name;
    bool blank;
  };
  // The escaped bytes are UTF-8: C2 A0 is a no-break space and E3 80 80 an ideographic space, both
  // blank. A lone C2 is an incomplete character and counts as not blank, as does a name with
  // spaces around a letter.
  for (const Row& r : {Row{"", true}, Row{"   ", true}, Row{"\t \n", true}, Row{"\xC2\xA0\xE3\x80\x80", true},
                       Row{"A", false}, Row{" a ", false}, Row{"\xC2", false}, Row{"Zo\xC3\xAB", false}})
    EXPECT_EQ(IsBlankName(r.name), r.blank) << '"' << r.name << '"';
}

TEST(StartNeedsName, ABlankNameKeepsStartDisabledWithAHint) {
  SessionGame g;
  auto* field = ShownTextField(g.scene());
  ASSERT_NE(field, nullptr);
  eng::Object* start = g.scene().Find("StartButton");
  ASSERT_NE(start, nullptr);
  // Both blank names and the real one below use the same game, which also shows that refused
  // presses do not keep a later start from working.
  for (const char* blank : {"", "   "}) {
    field->text = blank;
    g.Frames(1);
    EXPECT_FALSE(start->Get<eng::Button>()->Enabled());
    ASSERT_NE(g.scene().Find("NameHint"), nullptr);
    g.session->KeyDown(Key::Confirm);
    start->Get<eng::Button>()->Click();  // a press that got through anyway still starts nothing
    // Enough frames for a start that was wrongly accepted to leave the menu and be noticed.
    g.Frames(60);
    EXPECT_TRUE(FirstMenuShown(g)) << '"' << blank << '"';
  }
  field->text = "Ann";
  g.Frames(1);
  EXPECT_TRUE(start->Get<eng::Button>()->Enabled());
  // Find skips hidden objects, so null means that the hint is no longer on show.
  EXPECT_EQ(g.scene().Find("NameHint"), nullptr);
  g.session->KeyDown(Key::Confirm);
  g.Frames(60);
  EXPECT_FALSE(FirstMenuShown(g));
}

}  // namespace
}  // namespace dropline
