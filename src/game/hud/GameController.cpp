/*
 * Drives the race HUD from two clocks that OnFrame advances. The first runs from creation, and at
 * 0.5 s the runners are fetched from the shared race state and held. The second starts with the
 * confirmed name and times the numerals, the release and the markers. The text of the standings
 * rows links the steps: LeaderBoard writes runner names into it by height, and styling, markers
 * and final place find their runner by comparing names with it. Flag numbers and rival names go
 * through the preference store, so later stages can show the flags of stage 1.
 */
#include "game/hud/GameController.h"

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/services/prefs_store.h"
#include "game/hud/OutlinePlayer.h"
#include "game/level/Instantiating.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/runners/Test.h"
#include "game/runners/TestNPC.h"

namespace dropline {

namespace {
constexpr const char* kDefaultName = "Player";
// Seconds on the first clock. The hold comes before the confirmation is acted on, so a name
// confirmed at once still finds the runners fetched.
constexpr float kFreezeAt = 0.5f;
constexpr float kConfirmFrom = 0.7f;
constexpr eng::Vec3 kArrowOffset{-1, 2, 0};
constexpr eng::Vec3 kNumeralRise{0, 4, 0};  // per second
constexpr float kNumeralLife = 1;
constexpr eng::Vec3 kMarkerOffset{-1, 1.2f, 0};
constexpr int kFlagCount = static_cast<int>(kCountryCodes.size());

// Entry k belongs to the same rival as flags[k] and saved[k] in the methods below, so the orders
// must stay in step.
struct RivalKeys {
  const char* flag;
  const char* name;
};
constexpr RivalKeys kRivalKeys[3] = {
    {keys::Npc1FlaggNumber, keys::NameNpc1},
    {keys::Npc2FlaggNumber, keys::NameNpc2},
    {keys::Npc3FlaggNumber, keys::NameNpc3},
};

void Show(const eng::Ref<eng::Object>& o, bool shown) {
  if (eng::Object* p = o.Get()) p->SetActive(shown);
}

bool NameIs(const eng::Object* runner, const std::string& text) { return runner && runner->Name() == text; }
}  // namespace

// Resets the run state, then loads a stored name into both the race state and the input field.
// Without one the field offers kDefaultName and the race state is left as it was.
void GameController::OnCreate() {
  NameNpc1Save = NameNpc2Save = NameNpc3Save = false;
  if (auto* field = inputField.Get()) field->text = kDefaultName;
  OjectsFinds = NamePlayerIsOn = false;
  stopNumber1 = stopNumber2 = stopNumber3 = StopGo = false;
  CenterText = GetObject().Get<eng::TextLabel>();
  TimeOn = 0;
  SecondTimeOn = 0;
  eng::PrefsStore& prefs = game().prefs();
  if (prefs.HasKey(keys::NamePl)) {
    std::string stored = prefs.GetString(keys::NamePl);
    Race(game()).NamePlayer = stored;
    if (auto* field = inputField.Get()) field->text = stored;
  }
  ClosedYourPlace = false;
  ListPlaces = {FirstPlace, SecondPlace, ThirdPlace, ForthPlace};
}

void GameController::OnFirstFrame() {
  eng::PrefsStore& prefs = game().prefs();
  // A stage-1 race, first try or retry, starts a season with new rivals.
  if (Stage() == 1)
    for (const char* key : {keys::NameNpc1, keys::NameNpc2, keys::NameNpc3, keys::Npc1FlaggNumber,
                            keys::Npc2FlaggNumber, keys::Npc3FlaggNumber})
      prefs.DeleteKey(key);

  countryCodesShot.assign(kCountryCodes.begin(), kCountryCodes.end());

  eng::Sprite** flags[3] = {&FlaggNpc1, &FlaggNpc2, &FlaggNpc3};
  for (int k = 0; k < 3; ++k) {
    const char* key = kRivalKeys[k].flag;
    // -1 stands for absent; a number the game never writes counts as absent too.
    int number = prefs.GetInt(key, -1);
    // A stored 248 is kept, while 249 or -1 leads to a new draw, which is stored so that the next
    // stage finds the same flag.
    if (number < 0 || number >= kFlagCount) {
      number = game().random().Range(0, kFlagCount);
      prefs.SetInt(key, number);
    }
    *flags[k] = game().assets().Find<eng::Sprite>(countryCodesShot[static_cast<size_t>(number)]);
  }
}

// The steps are separate ifs in time order, so one long frame can both hold the runners and handle
// the confirmation. The second clock advances before the countdown windows read it, so the first
// numeral can appear in the frame of the confirmation.
void GameController::OnFrame() {
  RaceState& race = Race(game());
  const float dt = game().DeltaTime();

  TimeOn += dt;

  if (TimeOn >= kFreezeAt && !OjectsFinds) {
    Player1 = race.Player1;
    Npc1 = race.ObjNpc1;
    Npc2 = race.ObjNpc2;
    Npc3 = race.ObjNpc3;
    if (eng::Object* arrow = Arrow.Get(); arrow && Player1)
      arrow->transform().SetPosition(Player1->transform().Position() + kArrowOffset);
    SetControllersEnabled(false);
    Names();
    // No menu to wait for: the countdown starts at once.
    if (!FirstMenuObject || !FirstMenuObject->ActiveSelf()) NamePlayerIsOn = true;
    OjectsFinds = true;
  }

  if (TimeOn >= kConfirmFrom && NamePlayerIsOn) {
    Show(FinishText, true);
    // The typed name is read only while the menu is up. Hiding the menu further down closes this
    // branch, so the name is not stored again on every frame.
    if (FirstMenuObject && FirstMenuObject->ActiveSelf())
      if (auto* field = inputField.Get()) {
        game().prefs().SetString(keys::NamePl, field->text);
        race.NamePlayer = field->text;
      }
    if (!race.CameraToWinner && !race.CameraToLosser) LeaderBoard();
    Names();
    OutLinePlayer();
    Show(FirstMenuObject, false);
    // Counts from the confirmation: a name confirmed at 5 s brings the GO sign at about 8 s.
    SecondTimeOn += dt;
    Show(LeaderBoardObj, true);
  }

  const float s = SecondTimeOn;
  // The windows are open at both ends, so at exactly 1 or 2 s no numeral moves. At 1.4 s only the
  // second step runs.
  if (s > 0 && s <= 3) {
    if (s < 1) NumeralStep(Number3, ObjectNumberThree, stopNumber1);
    if (s > 1 && s < 2) NumeralStep(Number2, ObjectNumberTwo, stopNumber2);
    if (s > 2 && s < 3) NumeralStep(Number1, ObjectNumberOne, stopNumber3);
  }

  if (s >= 3 && s <= 4) {
    if (!StopGo) {
      if (Go) ObjectGo = &scene().InstantiateUnder(*Go, &GetObject());
      StopGo = true;
    }
    if (ObjectGo) scene().Destroy(ObjectGo.Get(), kNumeralLife);
    if (Arrow)
      if (auto* anim = Arrow->Get<eng::AnimationController>()) anim->SetBool("Upping", true);
    // Re-enabled every frame of the window, so nothing that switched one off in between wins.
    SetControllersEnabled(true);
    ListPlayersForUI = {Npc1, Npc2, Npc3, Player1};
  }

  if (s > 4) {
    if (CenterText) CenterText->text = " ";
    CrownScullOnHead();
  }

  if (race.NextLvl && !ClosedYourPlace) YourFinalPlace();
}

// Just raises the flag. OnFrame acts on it from 0.7 s on, so an earlier press waits until then.
void GameController::InputName() { NamePlayerIsOn = true; }

void GameController::Names() {
  // Before the first confirmed name there is none; the runner keeps the name it was built with.
  const std::optional<std::string>& name = Race(game()).NamePlayer;
  if (Player1 && name) Player1->SetName(*name);
}

void GameController::SetControllersEnabled(bool enabled) {
  if (Player1)
    if (auto* c = Player1->Get<Test>()) c->SetEnabled(enabled);
  for (eng::Object* rival : {Npc1.Get(), Npc2.Get(), Npc3.Get()})
    if (rival)
      if (auto* c = rival->Get<TestNPC>()) c->SetEnabled(enabled);
}

// Spawns the copy on the first call, then raises it by 4 units per second: a frame of 0.02 s adds
// 0.08. The caller's reference and flag carry the state between frames, so each numeral needs its
// own pair.
void GameController::NumeralStep(eng::Object* numeral, eng::Ref<eng::Object>& copy, bool& spawned) {
  if (!spawned && numeral) {
    copy = &scene().InstantiateUnder(*numeral, &GetObject());
    spawned = true;
  }
  eng::Object* c = copy.Get();
  if (!c) return;
  eng::Transform& t = c->transform();
  t.SetLocalPosition(t.LocalPosition() + kNumeralRise * game().DeltaTime());
  // Asked every frame; the first request, made at the spawn, is the one that comes due.
  scene().Destroy(c, kNumeralLife);
}

// Ranks by height, the lowest runner leading, and writes nothing unless all four runners exist. A
// tie for first or second stops the ranking there and leaves the remaining rows with their former
// text: heights 9, 4, 6, 6 write only the first row, for Npc1.
void GameController::LeaderBoard() {
  eng::Object* runners[4] = {Player1.Get(), Npc1.Get(), Npc2.Get(), Npc3.Get()};
  for (eng::Object* r : runners)
    if (!r) return;
  float height[4];
  for (int i = 0; i < 4; ++i) height[i] = runners[i]->transform().Position().y;

  // The runner strictly lower than every other candidate, or -1 on a tie for the lowest.
  auto lowest = [&](const std::vector<int>& candidates) {
    for (int i : candidates) {
      bool ahead = true;
      for (int j : candidates)
        if (j != i && !(height[i] < height[j])) ahead = false;
      if (ahead) return i;
    }
    return -1;
  };
  auto write = [&](const eng::Ref<eng::TextLabel>& row, int runner) {
    if (auto* label = row.Get()) label->text = runners[runner]->Name();
  };
  // Keeps the slot order, on which the tie rule for the last two rows depends.
  auto without = [](std::vector<int> list, int gone) {
    std::erase(list, gone);
    return list;
  };

  std::vector<int> rest{0, 1, 2, 3};
  const int first = lowest(rest);
  if (first < 0) return;
  write(FirstPlace, first);
  rest = without(rest, first);

  const int second = lowest(rest);
  if (second < 0) return;
  write(SecondPlace, second);
  rest = without(rest, second);

  // On equal heights the runner later in the slot order takes the better row.
  const int a = rest[0], b = rest[1];
  // With slots 0 and 3 left at height 7, the test 7 < 7 fails, so Npc3 takes third place and the
  // player fourth.
  if (height[a] < height[b]) {
    write(ThirdPlace, a);
    write(ForthPlace, b);
  } else {
    write(ThirdPlace, b);
    write(ForthPlace, a);
  }
}

// Styles each visible row by its text, so it has to run after LeaderBoard. At stage 1 a rival's
// flag comes from matching the live runners, at stages 2 and 3 from matching the stored names.
void GameController::OutLinePlayer() {
  eng::PrefsStore& prefs = game().prefs();
  const int stage = Stage();
  eng::Object* rivals[3] = {Npc1.Get(), Npc2.Get(), Npc3.Get()};
  eng::Sprite* flags[3] = {FlaggNpc1, FlaggNpc2, FlaggNpc3};
  bool* saved[3] = {&NameNpc1Save, &NameNpc2Save, &NameNpc3Save};

  for (const eng::Ref<eng::TextLabel>& ref : ListPlaces) {
    eng::TextLabel* row = ref.Get();
    if (!row || !row->Enabled() || !row->GetObject().ActiveInHierarchy()) continue;
    eng::Image* outline = nullptr;
    if (auto* o = row->GetObject().GetInParents<OutlinePlayer>()) outline = o->LinePlayer.Get();
    eng::Image* flag = row->GetObject().GetInChildren<eng::Image>();
    const std::string& text = row->text;

    if (NameIs(Player1.Get(), text)) {
      if (outline) outline->sprite = PlayerSpriteName;
      if (flag && MainFlagg) flag->sprite = MainFlagg->sprite;
      row->font = BoldFont;
    } else {
      if (outline) outline->sprite = NpcSpriteName;
      row->font = NormalFont;
    }

    if (stage == 1) {
      for (int k = 0; k < 3; ++k) {
        if (!NameIs(rivals[k], text)) continue;
        if (flag) flag->sprite = flags[k];
        if (!*saved[k]) {
          prefs.SetString(kRivalKeys[k].name, text);
          *saved[k] = true;
        }
      }
    } else if (stage == 2 || stage == 3) {
      // The surviving rivals sit in new slots now; their flags follow the names kept at stage 1.
      for (int k = 0; k < 3; ++k) {
        // If the rival stored under index 2 now runs as Npc1, its name still matches index 2 and
        // the row gets flags[2].
        const char* key = kRivalKeys[k].name;
        if (flag && prefs.HasKey(key) && prefs.GetString(key) == text) flag->sprite = flags[k];
      }
    }
  }
}

// The last row in play moves up by one with each stage. Any other stage number, including the 0 of
// a missing director, gives no row and so no skull.
eng::TextLabel* GameController::EliminationRow() const {
  switch (Stage()) {
    case 1: return ForthPlace.Get();
    case 2: return ThirdPlace.Get();
    case 3: return SecondPlace.Get();
    default: return nullptr;
  }
}

// A marker moves only when a runner's name equals the row text, and otherwise stays where it was.
// If two runners share the name, the later one in the list gets it.
void GameController::CrownScullOnHead() {
  const eng::TextLabel* leader = FirstPlace.Get();
  const eng::TextLabel* eliminated = EliminationRow();
  for (const eng::Ref<eng::Object>& ref : ListPlayersForUI) {
    eng::Object* runner = ref.Get();
    if (!runner) continue;
    const eng::Vec3 above = runner->transform().Position() + kMarkerOffset;
    if (leader && Crown && runner->Name() == leader->text) Crown->transform().SetPosition(above);
    if (eliminated && Scull && runner->Name() == eliminated->text) Scull->transform().SetPosition(above);
  }
}

// Rows count from 0 and places from 1, so a match at k = 1 appends a space and 2. The flag is set
// even when no row matched, so there is no second try.
void GameController::YourFinalPlace() {
  const eng::TextLabel* rows[4] = {FirstPlace.Get(), SecondPlace.Get(), ThirdPlace.Get(), ForthPlace.Get()};
  for (int k = 0; k < 4; ++k)
    if (rows[k] && NameIs(Player1.Get(), rows[k]->text))
      if (auto* label = YourPlace.Get()) label->text += " " + std::to_string(k + 1);
  ClosedYourPlace = true;
}

int GameController::Stage() const {
  const Instantiating* director = ScriptInstantiating.Get();
  return director ? director->countLvlInSeason : 0;
}

eng::Sprite* GameController::RivalFlag(int rival) const {
  switch (rival) {
    case 1: return FlaggNpc1;
    case 2: return FlaggNpc2;
    case 3: return FlaggNpc3;
    default: return nullptr;
  }
}

void GameController::RemapRefs(const eng::RefRemap& r) {
  r(ScriptInstantiating), r(FirstMenuObject), r(inputField), r(Arrow), r(FinishText), r(LeaderBoardObj);
  r(FirstPlace), r(SecondPlace), r(ThirdPlace), r(ForthPlace), r(YourPlace), r(Crown), r(Scull);
  r(MainFlagg), r(Player1), r(Npc1), r(Npc2), r(Npc3), r(CenterText);
  r(ObjectNumberThree), r(ObjectNumberTwo), r(ObjectNumberOne), r(ObjectGo);
  r(ListPlaces), r(ListPlayersForUI);
}

}  // namespace dropline
