/*
 * Puts a HUD together in memory and steps it with a fixed frame time. A HudWorld owns the stores,
 * the game, the sprites and the fonts; its Load writes the stored name, registers Build as the
 * scene builder and loads the scene, and Build passes its pointers back through a member that Load
 * returns as a Hud. Tests seed the preferences before Load and step frames after it. Preferences
 * and numeral templates belong to the world and carry over from one Load to the next, while the
 * scene objects are built anew.
 */
#pragma once
// A small race scene for the HUD: a hidden level director that only holds the stage, four bare
// runners with their controllers, the standings rows, markers and the first menu.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/services/haptics.h"
#include "engine/services/local_analytics.h"
#include "engine/services/prefs_store.h"
#include "engine/ui/ui.h"
#include "game/hud/race_hud.h"
#include "game/hud/standings_row.h"
#include "game/level/level_director.h"
#include "game/level/level_director_seam.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_controller.h"

namespace hud_test {

// 1/32 s is exact in binary, so the clocks land on 0.5, 1, 3 and 4 without rounding.
constexpr float kDt = 1.0f / 32;
constexpr int kRaceScene = 1;
constexpr float kNumeralY = 100;  // templates' local height

// Tests fill this with designated initializers, so it must stay an aggregate and keep its member
// order. The defaults give all four runners the same height, which the standings treat as a tie.
struct HudOptions {
  int stage = 1;
  bool menuShown = false;
  // nullopt writes nothing, so a name stored by an earlier load stays; an empty string is written
  // as a name.
  std::optional<std::string> storedName = "Zoë";  // "NamePl"
  // World y at load. The lower runner ranks better: {-40, -30, -20, -10} puts runners[0] first.
  std::array<float, 4> heights{0, 0, 0, 0};       // runners[0], Npc1, Npc2, Npc3
  std::array<std::string, 3> rivalNames{"Anton", "Berta", "Chen"};
  std::string playerBuiltName = "runner";
  bool bare = false;  // only the HUD, with no reference set
};

// Pointers into the scene of the last load.
struct Hud {
  eng::Object* object = nullptr;
  dropline::RaceHud* hud = nullptr;
  dropline::LevelDirector* director = nullptr;
  eng::Object* menu = nullptr;
  eng::TextInputField* field = nullptr;
  eng::Object* arrow = nullptr;
  eng::Object* finishText = nullptr;
  eng::Object* board = nullptr;
  eng::Object* crown = nullptr;
  eng::Object* skull = nullptr;
  // rows, flags and outlines are indexed by place, runners by slot with the player at 0, so
  // rows[0] need not show runners[0].
  std::array<eng::TextLabel*, 4> rows{};
  std::array<eng::Image*, 4> flags{};
  std::array<eng::Image*, 4> outlines{};
  eng::TextLabel* yourPlace = nullptr;
  eng::TextLabel* centre = nullptr;
  std::array<eng::Object*, 4> runners{};
  dropline::PlayerController* player = nullptr;
  std::array<dropline::RivalController*, 3> rivals{};

  // Needs a full load: after a bare one player is null.
  bool Released() const {
    bool on = player->Enabled();
    for (auto* r : rivals) on = on && r->Enabled();
    return on;
  }
  // Not the negation of Released: with one rival switched off and the others on, both are false.
  bool Held() const {
    bool off = !player->Enabled();
    for (auto* r : rivals) off = off && !r->Enabled();
    return off;
  }
};

// Only the step changes. The seed keeps its default, so a test can replay the flag draws from the
// seed of a plain GameConfig.
inline eng::GameConfig ExactStep() {
  eng::GameConfig c;
  c.fixedStep = kDt;
  return c;
}

class HudWorld {
 public:
  // Every flag sprite exists except the one named `missingFlag`.
  explicit HudWorld(std::string_view missingFlag = {}) {
    // Each sprite is registered under its country code, the key that flag lookups use.
    for (std::string_view code : dropline::kCountryCodes)
      if (code != missingFlag) game.assets().Add<eng::Sprite>(std::string(code)).name = std::string(code);
    eng::Scene& t = game.templates();
    three = &Numeral(t, "Three");
    two = &Numeral(t, "Two");
    one = &Numeral(t, "One");
    go = &Numeral(t, "Go");
  }

  // The name goes into the store before the scene is loaded, because the name field is already
  // filled when Load returns. Use the Hud of the latest Load only.
  Hud Load(const HudOptions& o) {
    if (o.storedName) prefs.SetString("NamePl", *o.storedName);
    // The options are captured by value, since the registered builder outlives this call.
    game.SetSceneBuilder(kRaceScene, [this, o](eng::Scene& s) { Build(s, o); });
    game.LoadSceneNow(kRaceScene);
    return last_;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) game.Frame(kDt);
  }
  // Frames until the countdown clock reaches s (a multiple of kDt).
  void UntilCountdown(const Hud& h, float s) {
    // The cap of 4000 frames, 125 s, turns a countdown that never starts into a failed check, not
    // an endless loop. A time between two steps, or one already passed, fails the equality below.
    for (int i = 0; i < 4000 && h.hud->CountdownTime() < s; ++i) game.Frame(kDt);
    ASSERT_EQ(h.hud->CountdownTime(), s);
  }
  // Changes y alone. The rows follow only after another frame has run.
  void SetHeights(const Hud& h, std::array<float, 4> heights) {
    for (int i = 0; i < 4; ++i) {
      eng::Vec3 p = h.runners[i]->transform().Position();
      h.runners[i]->transform().SetPosition({p.x, heights[i], p.z});
    }
  }

  // The stores stand before game because its initializer takes their addresses; the race reference
  // must follow game for the same reason.
  eng::MemoryPrefsStore prefs;
  eng::RecordingHaptics haptics;
  eng::LocalAnalytics analytics{"", "test"};
  eng::Game game{ExactStep(), eng::Services{&prefs, &haptics, &analytics}};
  dropline::RaceState& race = dropline::Race(game);

  eng::Sprite playerOutline = NamedSprite("player outline");
  eng::Sprite rivalOutline = NamedSprite("rival outline");
  eng::Sprite ownFlag = NamedSprite("own flag");
  eng::Font bold{"bold", true};
  eng::Font normal{"normal", false};
  eng::Object* three = nullptr;
  eng::Object* two = nullptr;
  eng::Object* one = nullptr;
  eng::Object* go = nullptr;

 private:
  static eng::Sprite NamedSprite(std::string name) {
    eng::Sprite s;
    s.name = std::move(name);
    return s;
  }
  // The local x of 10 and y of kNumeralY are the base from which the countdown test measures a
  // copy's rise.
  static eng::Object& Numeral(eng::Scene& t, const std::string& name) {
    eng::Object& o = t.Create(name);
    o.Add<eng::UiRect>();
    o.Add<eng::TextLabel>().text = name;
    o.transform().SetLocalPosition({10, kNumeralY, 0});
    return o;
  }

  void Build(eng::Scene& s, const HudOptions& o) {
    Hud h;
    eng::Object& canvas = s.Create("canvas");
    canvas.Add<eng::Canvas>();
    h.object = &s.Create("hud", &canvas);
    h.centre = &h.object->Add<eng::TextLabel>();
    h.centre->text = "centre";
    h.hud = &h.object->Add<dropline::RaceHud>();
    // Saved early so that a bare load still returns its object, hud and centre label; the other
    // pointers stay null.
    last_ = h;
    if (o.bare) return;

    eng::Object& director = s.Create("director");
    director.SetActive(false);  // holds the stage only; the director itself does not run here
    h.director = &director.Add<dropline::LevelDirector>();
    Seam(*h.director).stage = o.stage;

    const std::string names[4] = {o.playerBuiltName, o.rivalNames[0], o.rivalNames[1], o.rivalNames[2]};
    for (int i = 0; i < 4; ++i) {
      eng::Object& r = s.Create(names[i]);
      // Runners stand 10 apart in x, so a marker's position tells which runner it is over.
      r.transform().SetPosition({10.0f * static_cast<float>(i), o.heights[static_cast<size_t>(i)], 5});
      h.runners[static_cast<size_t>(i)] = &r;
    }
    h.player = &h.runners[0]->Add<dropline::PlayerController>();
    for (int k = 0; k < 3; ++k)
      h.rivals[static_cast<size_t>(k)] = &h.runners[static_cast<size_t>(k + 1)]->Add<dropline::RivalController>();
    // Same slot order as h.runners, so one index means the same runner in both.
    Seam(race).runners[0] = h.runners[0];
    Seam(race).runners[1] = h.runners[1];
    Seam(race).runners[2] = h.runners[2];
    Seam(race).runners[3] = h.runners[3];

    h.menu = &s.Create("first menu", &canvas);
    h.field = &s.Create("name field", h.menu).Add<eng::TextInputField>();
    h.menu->SetActive(o.menuShown);
    h.arrow = &s.Create("arrow");
    h.arrow->Add<eng::AnimationController>();
    h.finishText = &s.Create("FINISHED", &canvas);
    h.finishText->SetActive(false);
    h.board = &s.Create("leader board", &canvas);
    h.board->SetActive(false);
    for (int k = 0; k < 4; ++k) {
      // row (outline) -> label -> flag: the flag is the first image at or below the label.
      eng::Object& row = s.Create("row " + std::to_string(k + 1), h.board);
      h.outlines[static_cast<size_t>(k)] = &row.Add<eng::Image>();
      row.Add<dropline::StandingsRow>().outline = h.outlines[static_cast<size_t>(k)];
      eng::Object& label = s.Create("label", &row);
      h.rows[static_cast<size_t>(k)] = &label.Add<eng::TextLabel>();
      h.rows[static_cast<size_t>(k)]->text = "row" + std::to_string(k + 1);
      h.flags[static_cast<size_t>(k)] = &s.Create("flag", &label).Add<eng::Image>();
    }
    h.yourPlace = &s.Create("your place", &canvas).Add<eng::TextLabel>();
    h.yourPlace->text = "Your place";
    h.crown = &s.Create("crown");
    h.skull = &s.Create("skull");
    // Parked away from all runners, so a marker that has moved can be told from one still waiting.
    h.crown->transform().SetPosition({-100, -100, -100});
    h.skull->transform().SetPosition({-200, -200, -200});
    eng::Image& mainFlag = s.Create("main flag", &canvas).Add<eng::Image>();
    mainFlag.sprite = &ownFlag;

    dropline::RaceHud& g = *h.hud;
    g.director = h.director;
    g.firstMenu = h.menu;
    g.nameField = h.field;
    // Order matters: 3, 2, 1, then GO.
    g.numerals = {three, two, one, go};
    g.arrow = h.arrow;
    g.banner = h.finishText;
    g.standings = h.board;
    for (size_t i = 0; i < g.placeRows.size(); ++i) g.placeRows[i] = h.rows[i];
    g.yourPlace = h.yourPlace;
    g.crown = h.crown;
    g.skull = h.skull;
    g.playerOutline = &playerOutline;
    g.rivalOutline = &rivalOutline;
    g.playerFlag = &mainFlag;
    g.boldFont = &bold;
    g.normalFont = &normal;
    last_ = h;
  }

  // Carries the pointers from the builder callback back to Load.
  Hud last_;
};

}  // namespace hud_test
