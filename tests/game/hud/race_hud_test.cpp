/*
 * Runs the HUD through whole frames and checks what reaches the labels, images, markers and stored
 * preferences. Tests seed a HudWorld, load a stage, wait for a moment on the countdown clock and
 * compare. Table-driven cases each get a new world, so nothing stored leaks between them; tests
 * about a season or a repeated race load several times into one world because the stored values
 * are what they check. Race flags are set directly through the seam, so no runner has to finish or
 * crash.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/race_state_seam.h"
#include "hud_scene.h"

namespace {

using dropline::kCountryCodes;
using hud_test::Hud;
using hud_test::HudOptions;
using hud_test::HudWorld;
using hud_test::kDt;
using hud_test::kNumeralY;

// Index k belongs to rival k + 1. The spelling is part of the stored key, so it must match what
// the HUD reads and writes.
const char* const kFlagKeys[3] = {"Npc1FlaggNumber", "Npc2FlaggNumber", "Npc3FlaggNumber"};
const char* const kNameKeys[3] = {"NameNpc1", "NameNpc2", "NameNpc3"};

// ---------------------------------------------------------------- countdown

// Seconds a numeral copy has risen, or kGone when no copy exists at that moment.
constexpr float kGone = -1;

// One moment of the countdown and all that must hold then. Rows must be sorted by s, because
// UntilCountdown can only step forward.
struct TimelineRow {
  float s;  // countdown clock, a multiple of kDt
  // Seconds risen, not units: ExpectNumeral turns 0.5 into a height of 100 + 4 * 0.5 = 102.
  float three, two, one;
  bool goShown;
  bool released;
  const char* centre;
};

// Copies live one second from their spawn frame; exactly at S = 1 and S = 2 no numeral moves.
const TimelineRow kTimeline[] = {
    {0.5f, 0.5f, kGone, kGone, false, false, "centre"},   {1, 1 - kDt, kGone, kGone, false, false, "centre"},
    {1 + kDt, kGone, kDt, kGone, false, false, "centre"}, {2, kGone, 1 - kDt, kGone, false, false, "centre"},
    {2 + kDt, kGone, kGone, kDt, false, false, "centre"}, {3 - kDt, kGone, kGone, 1 - kDt, false, false, "centre"},
    {3, kGone, kGone, 1 - kDt, true, true, "centre"},     {4, kGone, kGone, kGone, false, true, "centre"},
    {4 + kDt, kGone, kGone, kGone, false, true, " "},
};

// kGone demands that no copy exists. Otherwise the copy must hang under the HUD object, keep its
// template's x and have climbed 4 units per second: a rise of 1 - 1/32 gives y = 103.875.
void ExpectNumeral(const Hud& h, const eng::Object* copy, float rise, const char* what) {
  if (rise == kGone) {
    EXPECT_EQ(copy, nullptr) << what;
    return;
  }
  // Leaves this helper before the null copy is dereferenced; the calling test goes on with its
  // next check.
  ASSERT_NE(copy, nullptr) << what;
  EXPECT_EQ(copy->Parent(), h.object) << what;
  EXPECT_EQ(copy->transform().LocalPosition().x, 10) << what;
  EXPECT_FLOAT_EQ(copy->transform().LocalPosition().y, kNumeralY + 4 * rise) << what;
}

struct StartMode {
  const char* name;
  bool menuShown;
  double pressAt;  // when the start button is pressed (menu shown only)
};

// With the menu hidden the countdown starts by itself at about 0.7 s; with it shown it waits for
// the press, here long after that moment.
const StartMode kStartModes[] = {
    {"next stage, first menu hidden", false, 0},
    {"first launch, first menu shown", true, 2.5},
};

// Two phases on one world: wait for the countdown's first step while checking who may move, then
// walk the timeline. Both start modes must give the same timeline once the clock runs.
TEST(HudCountdown, HoldsAtHalfASecondAndRunsThreeTwoOneGo) {
  for (const StartMode& mode : kStartModes) {
    SCOPED_TRACE(mode.name);
    HudWorld w;
    Hud h = w.Load({.menuShown = mode.menuShown});

    bool pressed = false;
    float pressTime = 0;
    // At most 400 frames, 12.5 s, well past the press at 2.5 s. If the countdown never starts, the
    // check after the loop reports it.
    for (int i = 0; i < 400 && h.hud->CountdownTime() == 0; ++i) {
      if (mode.menuShown && !pressed && w.game.Time() >= mode.pressAt) {
        h.hud->ConfirmName();
        pressed = true;
        // The press is timed by the game clock but recorded on the HUD's own clock, because the
        // start is checked against the latter.
        pressTime = h.hud->Time();
      }
      w.game.Frame(kDt);
      // The frame that starts the countdown is left to the checks after the loop, which expect
      // exactly one step on the clock.
      if (h.hud->CountdownTime() > 0) break;
      // Free until 0.5 s, then held while waiting.
      if (h.hud->Time() < 0.5f) EXPECT_TRUE(h.Released()) << "at " << h.hud->Time();
      else EXPECT_TRUE(h.Held()) << "at " << h.hud->Time();
      EXPECT_EQ(h.hud->NumeralThree(), nullptr);
    }
    ASSERT_EQ(h.hud->CountdownTime(), kDt);
    if (mode.menuShown) {
      // Confirming takes effect on the very next frame.
      EXPECT_FLOAT_EQ(h.hud->Time(), pressTime + kDt);
    } else {
      // 0.7 is no multiple of the step, so the start falls on the first frame at or past it: 23/32
      // = 0.71875, while the frame before was at 0.6875.
      EXPECT_GE(h.hud->Time(), 0.7f);
      EXPECT_LT(h.hud->Time() - kDt, 0.7f);
    }
    EXPECT_TRUE(h.Held());

    for (const TimelineRow& row : kTimeline) {
      SCOPED_TRACE("S = " + std::to_string(row.s));
      w.UntilCountdown(h, row.s);
      ExpectNumeral(h, h.hud->NumeralThree(), row.three, "3");
      ExpectNumeral(h, h.hud->NumeralTwo(), row.two, "2");
      ExpectNumeral(h, h.hud->NumeralOne(), row.one, "1");
      // The GO sign does not climb, so its expected rise is 0 as long as it exists.
      ExpectNumeral(h, h.hud->GoSign(), row.goShown ? 0 : kGone, "GO");
      EXPECT_EQ(h.Released(), row.released);
      // Checked besides Released, because a mix of enabled and disabled controllers would make
      // both false.
      EXPECT_EQ(h.Held(), !row.released);
      EXPECT_EQ(h.arrow->Get<eng::AnimationController>()->GetBool("Upping"), row.released);
      EXPECT_EQ(h.centre->text, row.centre);
    }
  }
}

// Between 3 and 4 s the HUD enables the controllers on each frame, not just once. A rival switched
// off after the window must stay off, or nothing else could stop a runner during the race.
TEST(HudCountdown, GoWindowReEnablesSwitchedOffControllersUntilFourSeconds) {
  HudWorld w;
  Hud h = w.Load({});
  w.UntilCountdown(h, 3.5f);
  h.rivals[1]->SetEnabled(false);
  h.player->SetEnabled(false);
  w.Frames(1);
  EXPECT_TRUE(h.Released());

  // One step past 4, the first frame outside the window.
  w.UntilCountdown(h, 4 + kDt);
  h.rivals[1]->SetEnabled(false);
  w.Frames(5);
  EXPECT_FALSE(h.rivals[1]->Enabled());
}

// With the player at y = -12 the arrow must land at y = -10, one unit to the left in x and at the
// same z. The height differs from 0 so that a fixed position would not pass.
TEST(HudCountdown, ArrowIsPlacedBesideThePlayerAtTheHold) {
  HudWorld w;
  Hud h = w.Load({.heights = {-12, 0, 0, 0}});
  w.Frames(16);  // 0.5 s
  const eng::Vec3 p = h.runners[0]->transform().Position();
  const eng::Vec3 a = h.arrow->transform().Position();
  EXPECT_FLOAT_EQ(a.x, p.x - 1);
  EXPECT_FLOAT_EQ(a.y, p.y + 2);
  EXPECT_FLOAT_EQ(a.z, p.z);
}

TEST(HudCountdown, MissingReferencesSkipTheirStepsAndTheCountdownStillRuns) {
  HudWorld w;
  Hud h = w.Load({.bare = true});
  // 200 frames are 6.25 s, which leaves room for the start near 0.7 s and more than 4 s of
  // countdown. The Held and Released helpers cannot be used here, since there is no player.
  w.Frames(200);
  EXPECT_GT(h.hud->CountdownTime(), 4);
  EXPECT_EQ(h.centre->text, " ");
}

// ---------------------------------------------------------------- names

TEST(HudNames, NameFieldStartsWithTheStoredNameOrTheDefault) {
  struct Case {
    std::optional<std::string> stored;
    std::string shown;
  };
  // A stored empty name is a name and stays empty; only an absent one shows the default. Quotes
  // and the non-ASCII letter must come through unchanged.
  const Case cases[] = {{std::nullopt, "Player"}, {"Zoë \"Z\"", "Zoë \"Z\""}, {"", ""}};
  for (const Case& c : cases) {
    HudWorld w;
    Hud h = w.Load({.menuShown = true, .storedName = c.stored});
    EXPECT_EQ(h.field->text, c.shown);
    // Showing the default must not store it: without a stored name PlayerName still has no value.
    EXPECT_EQ(w.race.PlayerName(), c.stored);
  }
}

TEST(HudNames, ConfirmedNameIsStoredAndNamesThePlayersRunner) {
  HudWorld w;
  Hud h = w.Load({.menuShown = true, .storedName = std::nullopt, .playerBuiltName = "runner"});
  // 40 frames are 1.25 s, past the 0.7 s at which a hidden menu would have let the countdown
  // start, so it is the open menu that holds things back.
  w.Frames(40);
  // No name yet: the runner keeps the name it was built with while the menu waits.
  EXPECT_EQ(h.runners[0]->Name(), "runner");
  EXPECT_FALSE(h.finishText->ActiveSelf());
  EXPECT_FALSE(h.board->ActiveSelf());
  EXPECT_FALSE(w.prefs.HasKey("NamePl"));

  // Quotes and a four-byte character show that the text is stored, read back and put on the runner
  // byte for byte.
  h.field->text = "Ana \"Q\" 😀";
  h.hud->ConfirmName();
  w.Frames(1);
  EXPECT_EQ(w.prefs.GetString("NamePl"), "Ana \"Q\" 😀");
  EXPECT_EQ(w.race.PlayerName(), "Ana \"Q\" 😀");
  EXPECT_EQ(h.runners[0]->Name(), "Ana \"Q\" 😀");
  EXPECT_FALSE(h.menu->ActiveSelf());
  EXPECT_TRUE(h.finishText->ActiveSelf());
  EXPECT_TRUE(h.board->ActiveSelf());

  // The menu is gone, so later edits of the field no longer count.
  h.field->text = "changed";
  w.Frames(3);
  EXPECT_EQ(w.prefs.GetString("NamePl"), "Ana \"Q\" 😀");
}

// ---------------------------------------------------------------- flags

TEST(HudFlags, CountryCodesAreTheSortedTwoLetterList) {
  ASSERT_EQ(kCountryCodes.size(), 249u);
  // The missing-sprite test relies on this index for FR.
  EXPECT_EQ(kCountryCodes[74], "FR");
  EXPECT_EQ(kCountryCodes.front(), "AD");
  EXPECT_EQ(kCountryCodes.back(), "ZW");
  for (size_t i = 0; i < kCountryCodes.size(); ++i) {
    ASSERT_EQ(kCountryCodes[i].size(), 2u) << i;
    // std::isupper is undefined for negative values other than EOF, hence the casts to unsigned
    // char.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(kCountryCodes[i][0])) &&
                std::isupper(static_cast<unsigned char>(kCountryCodes[i][1])))
        << i;
    if (i > 0) {
      // Strictly less, so a duplicate fails as well as a wrong order.
      EXPECT_LT(kCountryCodes[i - 1], kCountryCodes[i]) << i;
    }
  }
  HudWorld w;
  Hud h = w.Load({});
  w.Frames(1);
  // Four iterators, so a difference in length fails too. The HUD must expose the very list that
  // the stored numbers index.
  EXPECT_TRUE(std::equal(kCountryCodes.begin(), kCountryCodes.end(), h.hud->CountryCodes().begin(),
                         h.hud->CountryCodes().end()));
}

// Flag numbers in stores index this table, so every entry must stay where it is: compared whole,
// twenty codes a line, where a swapped or mistyped code that keeps the order would pass a looser test.
TEST(HudFlags, CountryCodesAreTheFullTableInItsStoredOrder) {
  // The space that ends a line keeps its last code apart from the next line's first. Twelve lines
  // of 20 and one of 9 make 249.
  const std::string table =
      "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE "
      "BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY BZ CA CC CD "
      "CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM "
      "DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF "
      "GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU "
      "ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
      "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME "
      "MF MG MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA "
      "NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
      "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI "
      "SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK "
      "TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
      "VN VU WF WS YE YT ZA ZM ZW";
  std::vector<std::string> expected;
  std::istringstream in(table);
  for (std::string code; in >> code;) expected.push_back(code);
  // Counts the expected list first, so a slip in the text above is not mistaken for one in the
  // table.
  ASSERT_EQ(expected.size(), 249u);
  ASSERT_EQ(kCountryCodes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(kCountryCodes[i], expected[i]) << "index " << i;
}

// Stage 1 ignores stored numbers. Later stages keep a stored number from 0 to 248 and draw only
// where it is absent or out of range, so of 249, -1 and 0 just the last is kept.
TEST(HudFlags, StageOneDrawsFreshFlagsLaterStagesReuseThem) {
  struct Case {
    const char* name;
    int stage;
    // nullopt leaves that rival's key out of the store.
    std::array<std::optional<int>, 3> stored;
  };
  const Case cases[] = {
      {"stage 1 draws all three whatever was stored", 1, {5, 6, 7}},
      {"stage 1 with nothing stored", 1, {}},
      {"stage 2 reads all three", 2, {5, 6, 248}},
      {"stage 2 with rival 2's number deleted draws only that one", 2, {5, std::nullopt, 7}},
      {"stage 3 with numbers the game never writes draws those", 3, {249, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudWorld w;
    for (int k = 0; k < 3; ++k) {
      if (c.stored[k]) w.prefs.SetInt(kFlagKeys[k], *c.stored[k]);
      // Planted names reveal whether the load forgets them.
      w.prefs.SetString(kNameKeys[k], "earlier");
    }
    Hud h = w.Load({.stage = c.stage});
    w.Frames(1);

    eng::Random oracle(eng::GameConfig{}.seed);  // the game's own draws, in rival order
    for (int k = 0; k < 3; ++k) {
      const bool usable = c.stage != 1 && c.stored[k] && *c.stored[k] >= 0 && *c.stored[k] <= 248;
      // The oracle draws only where the HUD must, which keeps both sequences in step. With 5,
      // nothing and 7 stored, rival 2 receives the first draw, not the second.
      const int expected = usable ? *c.stored[k] : oracle.Range(0, 249);
      // The fallback of -1 is no valid index, so a number that was never written cannot pass.
      EXPECT_EQ(w.prefs.GetInt(kFlagKeys[k], -1), expected) << "rival " << k + 1;
      EXPECT_EQ(h.hud->RivalFlag(k + 1),
                w.game.assets().Find<eng::Sprite>(kCountryCodes[static_cast<size_t>(expected)]))
          << "rival " << k + 1;
      EXPECT_NE(h.hud->RivalFlag(k + 1), nullptr);
      // The rivals' names travel with their flags: a new season forgets both.
      EXPECT_EQ(w.prefs.HasKey(kNameKeys[k]), c.stage != 1) << "rival " << k + 1;
    }
  }
}

// One oracle spans all four loads. Stages 2 and 3 must draw nothing, otherwise the last comparison
// would be out of step with the game's generator.
TEST(HudFlags, SeasonKeepsItsStageOneFlagsUntilTheNextStageOne) {
  HudWorld w;
  eng::Random oracle(eng::GameConfig{}.seed);
  auto load = [&](int stage) {
    Hud h = w.Load({.stage = stage});
    w.Frames(1);
    return std::array<eng::Sprite*, 3>{h.hud->RivalFlag(1), h.hud->RivalFlag(2), h.hud->RivalFlag(3)};
  };
  // Uses up three draws per call, one per rival, so it must be called once for each stage-1 load
  // and for no other.
  auto drawn = [&] {
    std::array<eng::Sprite*, 3> out{};
    for (auto& f : out) f = w.game.assets().Find<eng::Sprite>(kCountryCodes[static_cast<size_t>(oracle.Range(0, 249))]);
    return out;
  };
  const auto season = load(1);
  EXPECT_EQ(season, drawn());
  EXPECT_EQ(load(2), season);
  EXPECT_EQ(load(3), season);
  EXPECT_EQ(load(1), drawn());  // the next season, or a stage-1 retry
}

TEST(HudFlags, MissingFlagSpriteLeavesThatRivalWithoutAFlag) {
  HudWorld w("FR");
  // Stage 2 takes the stored numbers as they are, so the absent sprite is hit for certain. The
  // neighbours 73 and 75 show that the gap does not shift the other flags.
  w.prefs.SetInt("Npc1FlaggNumber", 73);
  w.prefs.SetInt("Npc2FlaggNumber", 74);  // FR
  w.prefs.SetInt("Npc3FlaggNumber", 75);
  Hud h = w.Load({.stage = 2, .heights = {-10, -40, -30, -20}});
  // 30 frames are about 0.94 s, past the 0.7 s start, so the ranking also runs for a few frames
  // with a null flag.
  w.Frames(30);
  EXPECT_NE(h.hud->RivalFlag(1), nullptr);
  EXPECT_EQ(h.hud->RivalFlag(2), nullptr);
  EXPECT_NE(h.hud->RivalFlag(3), nullptr);
}

// ---------------------------------------------------------------- standings

constexpr int kKeep = -1;  // the row keeps its text

// The lowest runner leads: heights -10, -20, -5, -30 rank slots 3, 1, 0, 2. A tie for the lead
// leaves all four rows alone, and a tie for second still writes row 1. Each case starts from
// untouched row texts, so a row that was skipped can be told from one that was written.
TEST(HudStandings, RanksLowestFirstAndSkipsTiesAtTheLead) {
  struct Case {
    std::array<float, 4> heights;  // Player1, Npc1, Npc2, Npc3
    std::array<int, 4> rows;       // slot shown in rows 1 to 4
  };
  const Case cases[] = {
      {{-10, -20, -5, -30}, {3, 1, 0, 2}},
      {{-30, -10, -10, -20}, {0, 3, 2, 1}},
      {{-10, -10, 0, 0}, {kKeep, kKeep, kKeep, kKeep}},
      {{-5, -10, -20, -20}, {kKeep, kKeep, kKeep, kKeep}},
      {{-10, -20, -15, 200}, {1, 2, 0, 3}},
      {{-30, -10, -10, 0}, {0, kKeep, kKeep, kKeep}},  // tie for second
      {{-30, -20, -10, -10}, {0, 1, 3, 2}},            // equal last two: the later slot ranks better
      {{-5, -5, -30, -20}, {2, 3, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.heights));
    HudWorld w;
    Hud h = w.Load({});  // all at one height: a tie, so the rows keep their scene texts
    // At the first countdown step the ranking has already run, so the unchanged texts come from
    // the tie and not from waiting.
    w.UntilCountdown(h, kDt);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(h.rows[k]->text, "row" + std::to_string(k + 1));
    w.SetHeights(h, c.heights);
    w.Frames(1);
    for (int k = 0; k < 4; ++k) {
      // Read from the runner and not from the options, because the player's runner has taken the
      // stored name by now.
      const std::string expected =
          c.rows[k] == kKeep ? "row" + std::to_string(k + 1) : h.runners[static_cast<size_t>(c.rows[k])]->Name();
      EXPECT_EQ(h.rows[k]->text, expected) << "row " << k + 1;
    }
  }
}

// The heights are reversed while the flags are set, so slot 0 would fall from row 1 to row 4 if
// the ranking still ran. Either flag alone is enough to freeze the rows.
TEST(HudStandings, FreezeWhileTheCameraFlagsAreSetAndResumeWhenCleared) {
  struct Case {
    const char* name;
    bool winner, losser;
  };
  const Case cases[] = {{"won", true, false}, {"knocked out or crashed", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudWorld w;
    Hud h = w.Load({.heights = {-40, -30, -20, -10}});
    w.UntilCountdown(h, kDt);
    ASSERT_EQ(h.rows[0]->text, h.runners[0]->Name());
    Seam(w.race).cameraOnWinner = c.winner;
    Seam(w.race).cameraHeld = c.losser;
    w.SetHeights(h, {-10, -20, -30, -40});
    w.Frames(3);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(h.rows[k]->text, h.runners[static_cast<size_t>(k)]->Name());

    Seam(w.race).cameraHeld = false;  // the player's respawn
    w.Frames(1);
    // Only cameraHeld was cleared. With cameraOnWinner still set the rows stay frozen; otherwise
    // slot 3, now lowest at -40, takes row 1.
    EXPECT_EQ(h.rows[0]->text, c.winner ? h.runners[0]->Name() : h.runners[3]->Name());
  }
}

// The ranking differs from the slot order, so a flag chosen by row number instead of by runner
// would fail.
TEST(HudStandings, PlayerRowIsBoldWithOwnFlagAndRivalsCarryTheirSlotFlags) {
  HudWorld w;
  Hud h = w.Load({.stage = 1, .heights = {-20, -10, -40, -30}});  // Npc2, Npc3, Player1, Npc1
  w.UntilCountdown(h, 2 * kDt);                                   // rows are styled once the board is shown
  const int slotInRow[4] = {2, 3, 0, 1};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("row " + std::to_string(k + 1));
    ASSERT_EQ(h.rows[k]->text, h.runners[static_cast<size_t>(slotInRow[k])]->Name());
    // The player's row takes the sprite of the main flag image, not one of the drawn rival flags.
    if (slotInRow[k] == 0) {
      EXPECT_EQ(h.outlines[k]->sprite, &w.playerOutline);
      EXPECT_EQ(h.flags[k]->sprite, &w.ownFlag);
      EXPECT_EQ(h.rows[k]->font, &w.bold);
    } else {
      EXPECT_EQ(h.outlines[k]->sprite, &w.rivalOutline);
      // RivalFlag counts from 1, which equals the rival's runner slot, so no offset is needed.
      EXPECT_EQ(h.flags[k]->sprite, h.hud->RivalFlag(slotInRow[k]));
      EXPECT_EQ(h.rows[k]->font, &w.normal);
    }
  }
  // The player's runner took the stored name; its row follows it.
  EXPECT_EQ(h.runners[0]->Name(), "Zoë");
}

// At stage 1 a rival's name is stored when a visible row shows it. Hiding row 4 keeps Npc3's name
// out of the store until a swap lifts it into row 3.
TEST(HudStandings, StageOneStoresEachRivalsNameOnceWhenARowFirstShowsIt) {
  HudWorld w;
  Hud h = w.Load({.stage = 1, .heights = {-40, -30, -20, -10}});
  h.rows[3]->GetObject().SetActive(false);  // a hidden row is skipped: Npc3 ranks there
  w.UntilCountdown(h, 2 * kDt);             // rows are styled once the board is shown
  EXPECT_EQ(w.prefs.GetString("NameNpc1"), "Anton");
  EXPECT_EQ(w.prefs.GetString("NameNpc2"), "Berta");
  EXPECT_FALSE(w.prefs.HasKey("NameNpc3"));
  // A skipped row gets no styling either, so its font is still unset.
  EXPECT_EQ(h.rows[3]->font, nullptr);

  // A planted value that a second write would replace.
  w.prefs.SetString("NameNpc2", "kept");
  w.SetHeights(h, {-40, -30, -10, -20});  // Npc3 moves into row 3
  w.Frames(3);
  EXPECT_EQ(w.prefs.GetString("NameNpc3"), "Chen");
  EXPECT_EQ(w.prefs.GetString("NameNpc2"), "kept");  // once per race

  // A new stage-1 race forgets and stores again.
  Hud next = w.Load({.stage = 1, .heights = {-40, -30, -20, -10}});
  w.UntilCountdown(next, 2 * kDt);
  EXPECT_EQ(w.prefs.GetString("NameNpc2"), "Berta");
}

// From stage 2 on the flag follows the name, not the slot. Anton runs in slot 1 but is stored as
// rival 3, so his row must carry number 30, where a lookup by slot would give 10. The two rankings
// put the same rivals into different rows.
TEST(HudStandings, LaterStagesGiveEachRivalTheFlagOfItsStoredName) {
  // Stage 2 put the survivors into new slots; the stage-1 names carry the flags.
  const std::array<std::array<float, 4>, 2> rankings{{{-10, -40, -30, -20}, {-40, -10, -20, -30}}};
  for (int stage : {2, 3}) {
    for (const auto& heights : rankings) {
      SCOPED_TRACE("stage " + std::to_string(stage));
      HudWorld w;
      w.prefs.SetString("NameNpc1", "Berta");
      w.prefs.SetString("NameNpc2", "Chen");
      w.prefs.SetString("NameNpc3", "Anton");
      w.prefs.SetInt("Npc1FlaggNumber", 10);
      w.prefs.SetInt("Npc2FlaggNumber", 20);
      w.prefs.SetInt("Npc3FlaggNumber", 30);
      Hud h = w.Load({.stage = stage, .heights = heights});
      w.UntilCountdown(h, 2 * kDt);  // rows are styled once the board is shown
      for (int k = 0; k < 4; ++k) {
        const std::string& text = h.rows[k]->text;
        // Starts with the player's flag; a row whose text is one of the three stored rival names
        // replaces it.
        eng::Sprite* expected = &w.ownFlag;
        if (text == "Berta") expected = h.hud->RivalFlag(1);
        if (text == "Chen") expected = h.hud->RivalFlag(2);
        if (text == "Anton") expected = h.hud->RivalFlag(3);
        EXPECT_EQ(h.flags[k]->sprite, expected) << text;
      }
      EXPECT_EQ(h.hud->RivalFlag(3), w.game.assets().Find<eng::Sprite>(kCountryCodes[30]));
      EXPECT_EQ(w.prefs.GetString("NameNpc1"), "Berta");  // nothing stored after stage 1
    }
  }
}

// In the three height sets the player ranks first, second and third. At the win the player drops
// to -100, which a new ranking would call first place, so the text must come from the ranking made
// before the flags were set.
TEST(HudStandings, FinalPlaceIsAppendedOnceFromTheLastRankingBeforeTheWin) {
  const std::array<std::array<float, 4>, 3> byPlace{{{-40, -30, -20, -10}, {-30, -40, -20, -10}, {-20, -40, -30, -10}}};
  for (int place = 1; place <= 3; ++place) {
    SCOPED_TRACE("place " + std::to_string(place));
    HudWorld w;
    Hud h = w.Load({.stage = 1, .heights = byPlace[static_cast<size_t>(place - 1)]});
    w.UntilCountdown(h, 5);
    EXPECT_EQ(h.yourPlace->text, "Your place");
    // The win sets both flags in one step; the runner then falls on past the others.
    Seam(w.race).qualified = true;
    Seam(w.race).cameraOnWinner = true;
    w.SetHeights(h, {-100, -40, -30, -20});
    w.Frames(1);
    EXPECT_EQ(h.yourPlace->text, "Your place " + std::to_string(place));
    // Ten more frames show that the number is not appended again.
    w.Frames(10);
    EXPECT_EQ(h.yourPlace->text, "Your place " + std::to_string(place));
  }
}

// ---------------------------------------------------------------- crown and skull

eng::Vec3 Above(const eng::Object* runner) { return runner->transform().Position() + eng::Vec3{-1, 1.2f, 0}; }

void ExpectAt(const eng::Object* marker, eng::Vec3 p, const char* what) {
  const eng::Vec3 m = marker->transform().Position();
  EXPECT_FLOAT_EQ(m.x, p.x) << what;
  EXPECT_FLOAT_EQ(m.y, p.y) << what;
  EXPECT_FLOAT_EQ(m.z, p.z) << what;
}

// The skull's row moves up one per stage: 4, 3, then 2. With these heights the rows hold slots 1,
// 2, 3, 0, so it marks the player at stage 1, Npc3 at stage 2 and Npc2 at stage 3.
TEST(HudMarkers, CrownOnTheLeaderSkullOnTheStagesEliminationRow) {
  struct Case {
    int stage;
    int eliminationRow;  // 1-based
  };
  const Case cases[] = {{1, 4}, {2, 3}, {3, 2}};
  // Rows: Npc1, Npc2, Npc3, Player1.
  const int slotInRow[4] = {1, 2, 3, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    HudWorld w;
    Hud h = w.Load({.stage = c.stage, .heights = {-10, -40, -30, -20}});
    const eng::Vec3 crownStart = h.crown->transform().Position();
    w.UntilCountdown(h, 4);
    // At exactly 4 s the markers have not moved; the next step places them.
    ExpectAt(h.crown, crownStart, "crown before the race");
    w.Frames(1);
    ExpectAt(h.crown, Above(h.runners[1]), "crown");
    ExpectAt(h.skull, Above(h.runners[static_cast<size_t>(slotInRow[c.eliminationRow - 1])]), "skull");

    // Frozen rows: the markers stay on the runners those rows name, wherever they go.
    Seam(w.race).cameraOnWinner = true;
    // The player now lies lowest and would take the crown in a new ranking. Npc1 also moves in x
    // and z, so the crown must follow it to (2, -33.8, 8).
    w.SetHeights(h, {-100, -35, -30, -20});
    h.runners[1]->transform().SetPosition({3, -35, 8});
    w.Frames(1);
    EXPECT_EQ(h.rows[0]->text, "Anton");
    ExpectAt(h.crown, Above(h.runners[1]), "crown after the freeze");
    ExpectAt(h.skull, Above(h.runners[static_cast<size_t>(slotInRow[c.eliminationRow - 1])]), "skull after the freeze");
  }
}

// Markers hidden in the scene show once they are put over a shown runner; over a hidden one
// (a rival sitting the stage out) they stay hidden with it.
TEST(HudMarkers, ShowWithTheRunnerTheyMarkAndHideWithIt) {
  HudWorld w;
  // Rows: the leader is Npc1 and Npc3 is last, the runner the skull marks at stage 1.
  Hud h = w.Load({.stage = 1, .heights = {-10, -40, -30, -5}});
  h.crown->SetActive(false);
  h.skull->SetActive(false);
  w.UntilCountdown(h, 4);
  EXPECT_FALSE(h.crown->ActiveSelf()) << "nothing marked yet";
  EXPECT_FALSE(h.skull->ActiveSelf());
  // Hidden just before the frame that first places the markers, so the skull meets an inactive
  // runner at once while the crown's runner is shown.
  h.runners[3]->SetActive(false);
  w.Frames(1);
  EXPECT_TRUE(h.crown->ActiveSelf());
  EXPECT_FALSE(h.skull->ActiveSelf()) << "the runner it marks is hidden";
  // Visibility is decided again on later frames: once the runner is back, one frame brings the
  // skull up.
  h.runners[3]->SetActive(true);
  w.Frames(1);
  EXPECT_TRUE(h.skull->ActiveSelf());
}

}  // namespace
