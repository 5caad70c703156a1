/*
 * Runs one race scene from stored progress to the next scene load. OnCreate restores the season,
 * stage and rival names; the first frame then builds the course, sets its materials and spawns the
 * runners, in that order. Later frames reapply the theme, watch the shared race state for a win or
 * a loss, and put fallen runners back after a delay. A win makes GoNextLvl draw a level name,
 * store the next stage and open the win menu, while a loss leads to a reload. Progress reaches the
 * next scene through the prefs store, because OnCreate resets the members before loading.
 */
#include "game/level/Instantiating.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game.h"
#include "engine/core/utf.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs_store.h"
#include "game/level/StringHash.h"
#include "game/level/WeightBlock.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/runners/Test.h"
#include "game/runners/TestNPC.h"

namespace dropline {

namespace {

using eng::Color;
using eng::Object;
using eng::Vec3;

// ---- stored progress ----

// The integer under key; none when absent or when the key holds text.
std::optional<int32_t> ReadInt(const eng::PrefsStore& prefs, const char* key) {
  if (!prefs.HasKey(key)) return std::nullopt;
  // One read cannot tell a stored 0 from text. A stored 0 gives 0 whatever the default, while text
  // gives 0 here and 1 on the second read.
  const int32_t v = prefs.GetInt(key, 0);
  if (v == 0 && prefs.GetInt(key, 1) != 0) return std::nullopt;  // text: the default came back
  return v;
}

// The text under key; none when absent or when the key holds an integer.
std::optional<std::string> ReadText(const eng::PrefsStore& prefs, const char* key) {
  if (!prefs.HasKey(key)) return std::nullopt;
  std::string v = prefs.GetString(key, "");
  // The same two-default test as in ReadInt: a key that really holds an empty string gives an
  // empty result both times and is returned as text.
  if (v.empty() && !prefs.GetString(key, "-").empty()) return std::nullopt;
  return v;
}

// Rival names the game stores come from the name pool or the standings: never empty, always
// UTF-8. Any other stored name is treated as missing, so it is not copied into the place keys.
bool IsStoredName(std::string_view name) { return !name.empty() && eng::IsValidUtf8(name); }

// Accepts 10001, 20001 and so on up to 60001. For 30001 the remainder is 1 and the quotient 3. The
// sixth code is let through because a finished fifth season is stored that way.
bool IsSeasonCode(int32_t v) { return v % 10000 == 1 && v / 10000 >= 1 && v / 10000 <= 6; }

// What the fifth season's win stores: 50001 + 10000. No entry in kSeasons matches it, so
// WhichSeason hands it to RollOver.
constexpr int kRolledOver = 60001;
constexpr int CodeOfSeason(int n) { return n * 10000 + 1; }

// ---- rival names ----

constexpr std::array<const char*, 20> kNamePool{
    "Bill",  "Rafael", "Cameron", "Anton",   "Cynthia", "Kathryn", "Harrison", "Anabel", "Jade", "Avery",
    "Kendal", "Rishi", "Kristen", "Acevedo", "Shepard", "Romero",  "Hopkins",  "Kaufman", "Scott", "Ryan"};
constexpr int kPoolSize = static_cast<int>(kNamePool.size());
// Far more than the three names a race can use; PushPlayers reads entries 0 to 2. Those three
// differ from any start: from position 18 the walk gives 18, 19, 14.
constexpr int kNamesPulled = 60;

// The walk through the pool: one on, and from the last name back to the sixth from the end.
constexpr int NextPoolPosition(int p) { return p == kPoolSize - 1 ? p - 5 : p + 1; }

// ---- season themes ----

struct SeasonRefs {
  // Pointers to members, so one constant table serves any instance; they are resolved with this->*
  // where a season is used.
  std::vector<std::string> Instantiating::*names;
  Object* Instantiating::*map;
  std::vector<Object*> Instantiating::*cells0;
  std::vector<Object*> Instantiating::*cells1;
};

// Indexed by season number minus one, so the order of the entries must follow the season numbers.
constexpr std::array<SeasonRefs, 5> kSeasons{{
    {&Instantiating::Season1, &Instantiating::Season1Map, &Instantiating::Cells1_0, &Instantiating::Cells1_1},
    {&Instantiating::Season2, &Instantiating::Season2Map, &Instantiating::Cells2_0, &Instantiating::Cells2_1},
    {&Instantiating::Season3, &Instantiating::Season3Map, &Instantiating::Cells3_0, &Instantiating::Cells3_1},
    {&Instantiating::Season4, &Instantiating::Season4Map, &Instantiating::Cells4_0, &Instantiating::Cells4_1},
    {&Instantiating::Season5, &Instantiating::Season5Map, &Instantiating::Cells5_0, &Instantiating::Cells5_1},
}};

// The look of a season: a sky member, two emission colours, and the main colours of the shared
// materials and the ambient light.
struct Theme {
  eng::Material* Instantiating::*sky;
  Color greenEmission, yellowEmission, green, yellow, blue, rope, ambient;
};

constexpr Color kPurpleGlow{0.1490196f, 0.04313726f, 0.3411765f, 1};
constexpr Color kEmberGlow{0.2585634f, 0.07429983f, 0.02971993f, 1};
constexpr Color kAzure{0, 0.49f, 1, 1};
constexpr Color kAmber{1, 0.73f, 0, 1};
constexpr Color kMint{0, 1, 0.49f, 1};

// Ambient colours carry alpha 1 of 255.
const Color kWarmAmbient = Color::FromBytes(204, 184, 144, 1);
const Color kCoolAmbient = Color::FromBytes(206, 219, 231, 1);

// Odd seasons (1, 3, 5) and even seasons (2, 4).
const Theme kThemeA{&Instantiating::Sky2, kPurpleGlow, kEmberGlow, kAzure, kAmber, kMint, kAzure, kWarmAmbient};
// The same palette as the odd theme with the two glows swapped and the three main colours moved
// round by one role. The rope matches the green material's colour in both themes.
const Theme kThemeB{&Instantiating::Sky1, kEmberGlow, kPurpleGlow, kAmber, kMint, kAzure, kAmber, kCoolAmbient};

// The replacement season after the fifth, by the draw 0 to 3.
struct RollOverPick {
  eng::Material* Instantiating::*sky;
  int season;
  Color ambient;
};
// The season is the draw plus 2, so the first season is never drawn. The ambient follows the same
// odd and even split as the themes.
const std::array<RollOverPick, 4> kRollOver{{
    {&Instantiating::Sky3, 2, kCoolAmbient},
    {&Instantiating::Sky1, 3, kWarmAmbient},
    {&Instantiating::Sky2, 4, kCoolAmbient},
    {&Instantiating::Sky3, 5, kWarmAmbient},
}};

// Accent colours matching each course texture (alpha 1 of 255).
struct Accents {
  Color mat3, mat2;
};
// Indexed by the texture number that SetMaterialsAndTexture settles on, so this table needs one
// entry per texture, in the same order.
const std::array<Accents, 6> kAccents{{
    {Color::FromBytes(255, 180, 0, 1), Color::FromBytes(57, 159, 168, 1)},
    {Color::FromBytes(125, 60, 205, 1), Color::FromBytes(225, 128, 40, 1)},
    {Color::FromBytes(0, 190, 240, 1), Color::FromBytes(231, 158, 32, 1)},
    {Color::FromBytes(255, 25, 115, 1), Color::FromBytes(23, 137, 80, 1)},
    {Color::FromBytes(25, 230, 105, 1), Color::FromBytes(131, 98, 190, 1)},
    {Color::FromBytes(10, 215, 165, 1), Color::FromBytes(224, 58, 143, 1)},
}};

constexpr int kTextureCount = 6;
// After the last texture the season goes back to the third.
constexpr int NextTexture(int t) { return t < kTextureCount - 1 ? t + 1 : t - 3; }

const Vec3 kMapPosition{15.525f, -249.67f, 23.429f};
inline eng::Quat SpawnRotation() { return eng::Quat::Euler(0, 90, 0); }

// ---- small scene helpers ----

void Show(const eng::Ref<Object>& o, bool shown) {
  if (Object* p = o.Get()) p->SetActive(shown);
}
bool Shown(const eng::Ref<Object>& o) { return o && o->ActiveSelf(); }
void SetText(const eng::Ref<eng::TextLabel>& label, const std::string& text) {
  if (auto* l = label.Get()) l->text = text;
}
void AppendText(const eng::Ref<eng::TextLabel>& label, const std::string& suffix) {
  // Adds to the text already on the label, so a second call would leave two numbers there. Callers
  // run once per scene: from OnCreate, or behind the LvlChaged guard.
  if (auto* l = label.Get()) l->text += " " + suffix;
}

Object* Spawn(eng::Scene& scene, const Object* tmpl, const eng::Ref<Object>& point) {
  // A missing template or spawn point gives null rather than a runner at the origin, so callers
  // must test the result.
  if (!tmpl || !point) return nullptr;
  return &scene.Instantiate(*tmpl, point->transform().Position(), SpawnRotation());
}

void LiftOut(Object* rival) {
  // Moves along the rival's own up axis, so it clears the course whatever way the spawn rotation
  // turned it.
  if (rival) rival->transform().Translate(rival->transform().Up() * 200.0f);
}
void Hide(Object* o) {
  if (o) o->SetActive(false);
}

void PinMarker(const eng::Ref<Object>& marker, const eng::Ref<Object>& row, Vec3 local) {
  if (!marker || !row) return;
  // The parent comes first because the local position is measured in the row's space; set earlier,
  // it would refer to the old parent.
  marker->SetParent(row.Get(), true);
  marker->transform().SetLocalPosition(local);
}

void PutRivalBack(Object* rival, TestNPC* script, const eng::Ref<Object>& point) {
  if (!rival) return;
  if (auto* body = rival->Get<eng::Rigidbody>()) {
    // The speed of the fall must be cleared, or the rival would come back still moving with it.
    body->SetVelocity({});
    body->SetUseGravity(true);
  }
  // While this flag is set, Checkpoints counts the rival as dead and records no progress for it.
  if (script) script->IsOnRespawn = false;
  rival->transform().SetRotation(eng::Quat::Identity());
  // The point is read at this moment, so the height is the one Checkpoints last gave it. The rival
  // lands 3 units short of it along x.
  if (point) rival->transform().SetPosition(point->transform().Position() - Vec3{3, 0, 0});
}

void PlayHaptic(eng::Game& game, eng::HapticPattern pattern) {
  // The haptics service is optional; without it the request is dropped.
  if (game.services().haptics) game.haptics().Play(pattern);
}

}  // namespace

// ---------------------------------------------------------------- start-up and frame driver

void Instantiating::OnCreate() {
  SliderProgBar.Reset(ObjProgressBar ? ObjProgressBar->Get<eng::Slider>() : nullptr);
  HapticOn = false;
  timerBeforeReward = 0;
  TimerReward = 5;
  FocusLast = true;
  Race(game()).CountPlayersInStage = 0;
  EnableFirstMenu = 1;
  countLvlInSeason = 1;
  LvlChaged = false;
  SwitchNextLvl = false;
  CodeSeason = 10001;
  CodeLvlOne = 0;
  CodeLvlTwo = 0;
  // Must follow the defaults above, which stay in force for any key that is absent or rejected.
  LoadProgress();
  // Needs the stage that LoadProgress has just restored, since the stage decides where the names
  // come from.
  PullNames();
  InterstishButtonOn = false;
  RewardButtonIsOn = false;
  // The value was loaded above: 1 picks a background for the first menu and 0 hides the menu. Any
  // other stored number leaves the menu as the scene has it.
  if (EnableFirstMenu == 1) {
    SetSpriteFirstMenu();
  } else if (EnableFirstMenu == 0) {
    Show(FirstMenu, false);
  }
}

bool Instantiating::IsLevelHash(int32_t value) const {
  // The game stores 0 or the hash of one of its level names; anything else would be carried on
  // into "LvlTwo" at the next win.
  if (value == 0) return true;
  // Searches all five seasons, not just the current one, because the stored hashes may come from
  // an earlier season's list.
  for (const auto* list : {&Season1, &Season2, &Season3, &Season4, &Season5})
    for (const std::string& name : *list)
      if (StringHash(name) == value) return true;
  return false;
}

void Instantiating::LoadProgress() {
  const eng::PrefsStore& prefs = game().prefs();
  // Values this game never writes read as the key's default, so the race still plays.
  if (auto v = ReadInt(prefs, keys::Season); v && IsSeasonCode(*v)) CodeSeason = *v;
  if (auto v = ReadInt(prefs, keys::LvlOne); v && IsLevelHash(*v)) CodeLvlOne = *v;
  if (auto v = ReadInt(prefs, keys::LvlTwo); v && IsLevelHash(*v)) CodeLvlTwo = *v;
  // The range matters later: the stage picks the number of rivals, the texture rule and the win
  // branch, and none of those handles a value outside 1 to 3.
  if (auto v = ReadInt(prefs, keys::CountLvlsPast); v && *v >= 1 && *v <= 3) countLvlInSeason = *v;
  if (auto v = ReadInt(prefs, keys::EnableFirstMenu)) EnableFirstMenu = *v;

  // For code 30001 this is 3, so the progress strip runs from 3 to 4.
  const int e = Episode();
  AppendText(Episodes, std::to_string(e));
  AppendText(Stages, std::to_string(countLvlInSeason));
  SetText(EpisodeStart, std::to_string(e));
  SetText(EpisodeEnd, std::to_string(e + 1));
  if (auto* img = EpisodeEndImage.Get()) img->color = Color::FromBytes(220, 240, 250, 255);

  // Lights one marker for each stage already won in this season, so stage 3 shows two. The third
  // is lit nowhere here, as winning it ends the season.
  auto markers = [&](bool s1, bool s2, bool s3) {
    Show(Stage1, s1);
    Show(Stage2, s2);
    Show(Stage3, s3);
  };
  if (countLvlInSeason == 1) markers(false, false, false);
  if (countLvlInSeason == 2) markers(true, false, false);
  if (countLvlInSeason == 3) markers(true, true, false);
}

void Instantiating::PullNames() {
  const eng::PrefsStore& prefs = game().prefs();
  if (countLvlInSeason == 1) {
    // The upper bound is exclusive, so the start is always a valid index into the pool.
    int p = game().random().Range(0, kPoolSize);
    for (int i = 0; i < kNamesPulled; ++i) {
      ListPlayers.emplace_back(kNamePool[static_cast<size_t>(p)]);
      p = NextPoolPosition(p);
    }
  } else if (countLvlInSeason == 2) {
    // Second stage: three keys are read for two rivals because PlaceRule deletes the key of the
    // row the player took. If all three are present, PushPlayers uses the first two, which keeps
    // the finishing order.
    for (const char* key : {keys::FirstPlace, keys::SecondPlace, keys::ThirdPlace})
      if (auto name = ReadText(prefs, key); name && IsStoredName(*name)) ListPlayers.push_back(*name);
    FillMissingRivals(2);
  } else if (countLvlInSeason == 3) {
    // The third place is not needed here: a single rival runs in the last stage.
    for (const char* key : {keys::FirstPlace, keys::SecondPlace})
      if (auto name = ReadText(prefs, key); name && IsStoredName(*name)) ListPlayers.push_back(*name);
    FillMissingRivals(1);
  }
}

// Place keys go missing when the player took a rival's name (the place rule deletes that row
// too) or the store was edited; the race still needs a name for every rival that runs.
void Instantiating::FillMissingRivals(size_t needed) {
  // Returns before drawing, so a complete list leaves the random sequence untouched. Missing names
  // are appended, which keeps the stored ones at the front in their order.
  if (ListPlayers.size() >= needed) return;
  const std::optional<std::string>& player = Race(game()).NamePlayer;
  // Refuses a name already in the list and the player's own. Callers need at most three names, so
  // at most three of the twenty can be refused and the two passes together always fill the list.
  auto usable = [&](const char* name) {
    return std::find(ListPlayers.begin(), ListPlayers.end(), name) == ListPlayers.end() &&
           !(player && *player == name);
  };
  int p = game().random().Range(0, kPoolSize);
  for (int i = 0; i < kNamesPulled && ListPlayers.size() < needed; ++i) {
    if (usable(kNamePool[static_cast<size_t>(p)])) ListPlayers.emplace_back(kNamePool[static_cast<size_t>(p)]);
    p = NextPoolPosition(p);
  }
  // A walk that starts near the end only visits the last six names.
  for (const char* name : kNamePool)
    if (ListPlayers.size() < needed && usable(name)) ListPlayers.emplace_back(name);
}

void Instantiating::SetSpriteFirstMenu() {
  Sprites = {Sprite1, Sprite2, Sprite3, Sprite4, Sprite5, Sprite6};
  SelectedSprite = Sprites[static_cast<size_t>(game().random().Range(0, static_cast<int>(Sprites.size())))];
  if (auto* img = BackGroundTexture.Get()) img->sprite = SelectedSprite;
}

void Instantiating::OnFirstFrame() {
  // A reloaded scene always rebuilds the course and respawns the runners.
  IsPlayersPush = false;
  // These flags guard SetMaterialsAndTexture, PushPlayers and Season in turn. All must be down
  // before the first OnFrame, or that step would be skipped.
  IsMaterialSet = false;
  StartGame = false;
}

void Instantiating::OnFrame() {
  // Comes before the win check, so a win noticed by CheckNextLvl is acted on by GoNextLvl one
  // frame later. It also spawns the runners that the calls below rely on.
  WhichSeason();
  CheckNextLvl();
  CheckRewardRestart();
  GoToResp();
  ProgressBarVoid();
}

void Instantiating::OnFocus(bool hasFocus) {
  if (hasFocus) {
    FocusLast = true;
    return;
  }
  // Written at once: the app may never get another frame.
  game().prefs().SetInt(keys::EnableFirstMenu, 1);
  // CheckRewardRestart reads this: losing focus on the lose menu ends the offer and sends the
  // player back to stage 1.
  FocusLast = false;
}

void Instantiating::ProgressBarVoid() {
  FinishObj.Reset(scene().Find("finish"));
  Object* player = Race(game()).Player1.Get();
  if (!FinishObj || !player) return;
  // Negative while the player is above the finish and rising to 0 at its height: a finish at -240
  // and a player at -40 give -200. The slider's range has to fit this sign.
  ProgBar = FinishObj->transform().Position().y - player->transform().Position().y;
  if (auto* slider = SliderProgBar.Get()) slider->SetValue(ProgBar);
}

int Instantiating::Episode() const { return std::abs(CodeSeason / 10000); }

// ---------------------------------------------------------------- themes and course

void Instantiating::WhichSeason() {
  // The code is read again for every test; only the roll-over changes it, and it comes last.
  for (int n = 1; n <= 5; ++n) {
    if (CodeSeason != CodeOfSeason(n)) continue;
    ApplyTheme(n);
    // The course is built once per scene, whereas the theme above is set again on each frame.
    if (!StartGame) BuildSeason(n);
    // Called on each frame, but returns at once until a win has been noted.
    GoNextLvl(this->*kSeasons[static_cast<size_t>(n - 1)].names);
  }
  if (CodeSeason == kRolledOver) RollOver();
}

void Instantiating::ApplyTheme(int season) {
  const Theme& t = season % 2 == 1 ? kThemeA : kThemeB;
  // Both the environment and the materials are shared objects, so the season's colours show on
  // everything that uses them.
  scene().environment.sky = this->*t.sky;
  if (GreenMat) GreenMat->SetColor("_EmissionColor", t.greenEmission);
  if (YielllowMat) YielllowMat->SetColor("_EmissionColor", t.yellowEmission);
  if (GreenMat) GreenMat->color = t.green;
  if (YielllowMat) YielllowMat->color = t.yellow;
  if (BlueMat) BlueMat->color = t.blue;
  if (RopePlayer) RopePlayer->color = t.rope;
  scene().environment.ambient = t.ambient;
}

void Instantiating::BuildSeason(int season) {
  const SeasonRefs& s = kSeasons[static_cast<size_t>(season - 1)];
  // The cell lists are filled before Season creates the map, so they already belong to this season
  // when the course appears.
  Cells0 = this->*s.cells0;
  Cells1 = this->*s.cells1;
  Season(this->*s.names, this->*s.map);
}

void Instantiating::RollOver() {
  const RollOverPick& pick = kRollOver[static_cast<size_t>(game().random().Range(0, 4))];
  if (StartGame) {
    GoNextLvl(Season1);
    return;
  }
  scene().environment.sky = this->*pick.sky;
  // From the next frame WhichSeason matches the drawn season, so its theme and level names apply.
  // StartGame is up by then, so no second map is built.
  CodeSeason = CodeOfSeason(pick.season);
  scene().environment.ambient = pick.ambient;
  const SeasonRefs& s = kSeasons[static_cast<size_t>(pick.season - 1)];
  Cells0 = this->*s.cells0;
  Cells1 = this->*s.cells1;

  // Stored at once, so a race that is lost or left still resumes in the drawn season instead of
  // drawing again.
  game().prefs().SetInt(keys::Season, CodeSeason);
  // Must be reset before Season runs, since the texture choice and the number of rivals both
  // depend on it. The old level hashes go too, so nothing is refused at the first win.
  countLvlInSeason = 1;
  CodeLvlOne = 0;
  CodeLvlTwo = 0;
  // The names were pulled for the stored stage; stage 1 races three rivals.
  FillMissingRivals(3);
  // Season 1's course, whatever was drawn: the drawn season's own map plays from the next race.
  Season(Season1, Season1Map);
  GoNextLvl(Season1);
}

void Instantiating::Season(const std::vector<std::string>& /*names*/, Object* map) {
  if (StartGame) return;
  // A season without a map still starts: the flag below is set and the runners spawn all the same.
  if (map) scene().Instantiate(*map, kMapPosition, SpawnRotation());
  StartGame = true;
  SetMaterialsAndTexture();
  PushPlayers();
}

void Instantiating::SetMaterialsAndTexture() {
  if (IsMaterialSet) return;
  Texturki = {Texturka1, Texturka2, Texturka3, Texturka4, Texturka5, Texturka6};
  eng::PrefsStore& prefs = game().prefs();

  // Stores the index even when the texture or material is missing, so the sequence moves on
  // regardless.
  auto use = [&](int i) {
    SelectedTexture = Texturki[static_cast<size_t>(i)];
    if (Mat1 && SelectedTexture) Mat1->mainTexture = SelectedTexture;
    prefs.SetInt(keys::Texturka, i);
  };
  auto fresh = [&] {
    const int i = game().random().Range(0, kTextureCount);
    use(i);
    return i;
  };

  // Stays 0 when a later stage finds no stored index: Mat1 then keeps its texture, nothing is
  // written, and the first accent pair is used.
  int i = 0;
  if (countLvlInSeason == 2 || countLvlInSeason == 3) {
    const std::optional<int32_t> stored = ReadInt(prefs, keys::Texturka);
    if (stored && *stored >= 0 && *stored < kTextureCount) {
      // Advances on every load of stage 2 or 3, so a retry changes the look as well. A stored 3
      // gives 4, then 5, then 2.
      i = NextTexture(*stored);
      use(i);
    } else if (prefs.HasKey(keys::Texturka)) {
      i = fresh();  // an index this game never writes: start the sequence again
    }
  } else if (countLvlInSeason == 1) {
    i = fresh();
  }

  const Accents& a = kAccents[static_cast<size_t>(i)];
  if (Mat3) Mat3->color = a.mat3;
  if (Mat2) Mat2->color = a.mat2;
  IsMaterialSet = true;
}

eng::Object* Instantiating::Choose(const std::vector<Object*>& list) {
  return ChooseAt(list, game().random().Value());
}

// Weighted choice with u from 0 to 1. Weights 2, 3 and 5 with u = 0.4 give a value of 4: the first
// entry takes off 2, and the remaining 2 is below 3, so the second is returned.
eng::Object* Instantiating::ChooseAt(const std::vector<Object*>& list, float u) {
  if (list.empty()) return nullptr;
  auto weight = [](const Object* t) {
    // A null entry or one without a WeightBlock weighs nothing, and the strict comparison below
    // keeps it from being picked in the loop.
    const WeightBlock* w = t ? t->Get<WeightBlock>() : nullptr;
    return w ? w->Weight : 0.0f;
  };
  float sum = 0;
  for (const Object* t : list) sum += weight(t);
  float value = sum * u;
  for (Object* t : list) {
    if (value < weight(t)) return t;
    value -= weight(t);
  }
  // Reached when the weights sum to 0, when u is 1, or when rounding leaves a remainder. The last
  // entry is returned as it is, even if it is null.
  return list.back();
}

// ---------------------------------------------------------------- runners

void Instantiating::PushPlayers() {
  if (!IsPlayersPush) {
    RaceState& race = Race(game());
    eng::Scene& s = scene();
    // All four runners are spawned in any stage; the spare ones are put away below. A failed spawn
    // leaves its reference empty, and later code tests for that.
    race.Player1.Reset(Spawn(s, Player, RespPlayer));
    race.ObjNpc1.Reset(Spawn(s, Npc1, RespNpc1));
    race.ObjNpc2.Reset(Spawn(s, Npc2, RespNpc2));
    race.ObjNpc3.Reset(Spawn(s, Npc3, RespNpc3));
    Object* npc1 = race.ObjNpc1.Get();
    Object* npc2 = race.ObjNpc2.Get();
    Object* npc3 = race.ObjNpc3.Get();

    // Names go to the rivals in list order, so from stage 2 on the best-placed stored rival
    // becomes the first one. Without an entry the spawned object keeps its own name.
    auto name = [&](Object* rival, size_t entry) {
      if (rival && entry < ListPlayers.size()) rival->SetName(ListPlayers[entry]);
    };
    if (countLvlInSeason == 1) {
      name(npc1, 0);
      name(npc2, 1);
      name(npc3, 2);
      race.CountPlayersInStage = 3;
    } else if (countLvlInSeason == 2) {
      name(npc1, 0);
      name(npc2, 1);
      // The spare rival is lifted away and hidden, not destroyed, so its reference stays valid.
      // Checkpoints passes over runners that are not active.
      LiftOut(npc3);
      Hide(npc3);
      Show(FourhtPlaceObj, false);
      // With the fourth row hidden, the death marker moves up to the third, now the last one
      // shown. Stage 3 does the same with the second row.
      PinMarker(DeathSc, ThirdPlaceObj, {105, 104, 0});
      race.CountPlayersInStage = 2;
    } else if (countLvlInSeason == 3) {
      name(npc1, 0);
      LiftOut(npc2);
      LiftOut(npc3);
      Hide(npc2);
      Hide(npc3);
      Show(ThirdPlaceObj, false);
      Show(FourhtPlaceObj, false);
      PinMarker(DeathSc, SecondPlaceObj, {105, 47, 0});
      race.CountPlayersInStage = 1;
    }

    Test* player = race.Player1 ? race.Player1->Get<Test>() : nullptr;
    TestNPC* rival1 = npc1 ? npc1->Get<TestNPC>() : nullptr;
    TestNPC* rival2 = npc2 ? npc2->Get<TestNPC>() : nullptr;
    TestNPC* rival3 = npc3 ? npc3->Get<TestNPC>() : nullptr;
    // The wall objects belong to the scene and are looked up by name for each spawned copy. The
    // lookup gives an empty reference if the name is not found.
    if (player) player->LeftWallSlot1.Reset(s.Find("PlayerLeft"));
    if (rival1) rival1->LeftWallSlot1.Reset(s.Find("Npc1Left"));
    if (rival2) rival2->LeftWallSlot1.Reset(s.Find("Npc2Left"));
    if (rival3) rival3->LeftWallSlot1.Reset(s.Find("Npc3Left"));

    // GoToResp and the respawn routines reach the runners' scripts through these references, so
    // nobody is put back before this point.
    ScriptPlayer.Reset(player);
    ScriptNpc1.Reset(rival1);
    ScriptNpc2.Reset(rival2);
    ScriptNpc3.Reset(rival3);
  }
  IsPlayersPush = true;
}

void Instantiating::GoToResp() {
  if (Test* p = ScriptPlayer.Get(); p && p->OnObs) {
    StartRoutine(RespPlayerCor());
    // Clearing the flag makes one hit start one routine; left set, it would start another on each
    // frame of the wait.
    p->OnObs = false;
  }
  if (TestNPC* r = ScriptNpc1.Get(); r && r->OnObs) {
    StartRoutine(RespNpc1Cor());
    r->OnObs = false;
  }
  if (TestNPC* r = ScriptNpc2.Get(); r && r->OnObs) {
    StartRoutine(RespNpc2Cor());
    r->OnObs = false;
  }
  if (TestNPC* r = ScriptNpc3.Get(); r && r->OnObs) {
    StartRoutine(RespNpc3Cor());
    r->OnObs = false;
  }
}

eng::Routine Instantiating::RespPlayerCor() {
  co_await eng::Wait{1.5};
  // Looked up after the wait, not before, because the runner may have gone in the meantime.
  if (Object* p = Race(game()).Player1.Get()) {
    if (auto* body = p->Get<eng::Rigidbody>()) {
      body->SetVelocity({});
      body->SetUseGravity(true);
    }
    p->transform().SetRotation(eng::Quat::Identity());
    if (Test* script = ScriptPlayer.Get()) script->IsOnRespawn = false;
    // The player returns 4 units short of the point along x, one more than the rivals.
    if (RespPlayer) p->transform().SetPosition(RespPlayer->transform().Position() - Vec3{4, 0, 0});
  }
  co_await eng::Wait{0.5};
  // Lowered 2 seconds after the hit, half a second after the player is back, and also when there
  // is no player left to move.
  Race(game()).CameraToLosser = false;
}

eng::Routine Instantiating::RespNpc1Cor() {
  co_await eng::Wait{1.5};
  PutRivalBack(Race(game()).ObjNpc1.Get(), ScriptNpc1.Get(), RespNpc1);
}

eng::Routine Instantiating::RespNpc2Cor() {
  co_await eng::Wait{1.5};
  PutRivalBack(Race(game()).ObjNpc2.Get(), ScriptNpc2.Get(), RespNpc2);
}

eng::Routine Instantiating::RespNpc3Cor() {
  co_await eng::Wait{1.5};
  PutRivalBack(Race(game()).ObjNpc3.Get(), ScriptNpc3.Get(), RespNpc3);
}

// ---------------------------------------------------------------- end of the race

void Instantiating::CheckNextLvl() {
  const RaceState& race = Race(game());
  if (race.NextLvl) {
    Show(ObjProgressBar, false);
    // SwitchNextLvl is still down on the first winning frame, so the pulse routine starts once
    // however long the win lasts.
    if (!SwitchNextLvl) StartRoutine(HapticWin());
    SwitchNextLvl = true;
    if (HapticOn) PlayHaptic(game(), eng::HapticPattern::Success);
  }
  if (race.Loose) {
    Show(ObjProgressBar, false);
    timerBeforeReward += game().DeltaTime();
    // The failure pattern is requested on each frame for the first two seconds after the loss.
    if (timerBeforeReward <= 2) PlayHaptic(game(), eng::HapticPattern::Failure);
    if (timerBeforeReward >= 2) {
      // Set before CheckRewardRestart runs later in this frame, so the reload keeps the stored
      // stage instead of resetting it to 1.
      RestartIsSucces = true;
      StartRoutine(Reward());
      RewardButtonIsOn = true;
      if (timerBeforeReward > 3.4f) Show(NOTnowButton, true);
    }
    if (Object* p = race.Player1.Get())
      if (auto* body = p->Get<eng::Rigidbody>()) body->SetVelocity({0, -3, 0});
    FacePlayerToCamera();
  }
}

void Instantiating::FacePlayerToCamera() {
  Object* p = Race(game()).Player1.Get();
  Object* cam = scene().mainCamera.Get();
  if (!p || !cam) return;
  const Vec3 towards = cam->transform().Position() - p->transform().Position();
  // With the camera almost on the player there is no direction to look in, so the old rotation is
  // kept.
  if (towards.Length() < 1e-6f) return;
  p->transform().SetRotation(eng::Quat::LookRotation(towards));
}

eng::Routine Instantiating::HapticWin() {
  // Three half-second windows of success pulses, half a second apart.
  HapticOn = true;
  co_await eng::Wait{0.5};
  HapticOn = false;
  co_await eng::Wait{0.5};
  HapticOn = true;
  co_await eng::Wait{0.5};
  HapticOn = false;
  co_await eng::Wait{0.5};
  HapticOn = true;
  co_await eng::Wait{0.5};
  HapticOn = false;
}

eng::Routine Instantiating::StartFire() {
  Show(Fire, true);
  co_await eng::Wait{1.3};
  // GoNextLvl waits for the confetti to be active, so this 1.3 second delay also decides when the
  // win menu can open.
  Show(Confetti, true);
  Show(Fire, false);
}

bool Instantiating::LevelRefused(int32_t hash) const {
  // After stage 1 only the latest level is refused, after stage 2 the latest two. Stage 3 refuses
  // nothing, because its win clears both hashes.
  if (countLvlInSeason == 1) return hash == CodeLvlOne;
  if (countLvlInSeason == 2) return hash == CodeLvlOne || hash == CodeLvlTwo;
  return false;
}

bool Instantiating::AnyLevelAccepted(const std::vector<std::string>& names, size_t count) const {
  // An empty list makes GoNextLvl draw an empty name, so that name is the one to be judged here.
  if (count == 0) return !LevelRefused(StringHash(std::string_view{}));
  for (size_t i = 0; i < count; ++i)
    if (!LevelRefused(StringHash(std::string_view{names[i]}))) return true;
  return false;
}

void Instantiating::GoNextLvl(const std::vector<std::string>& names) {
  // Between the win and LvlChaged this runs on every frame with a new draw, until a name passes
  // and the confetti is showing. After that the win is stored and nothing below runs again.
  if (!SwitchNextLvl || LvlChaged) return;
  Show(OutObject, true);
  StartRoutine(StartFire());

  // Only the first three names take part. A list of two gives a draw of 0 or 1, and an empty list
  // gives an empty candidate.
  const size_t count = std::min<size_t>(3, names.size());
  const int p = game().random().Range(0, static_cast<int>(count));
  const std::string candidate = count > 0 ? names[static_cast<size_t>(p)] : std::string{};
  const int32_t h = StringHash(std::string_view{candidate});
  // Recent names are refused only while the list still offers one that passes; a short or
  // repetitive list must not leave the win menu waiting for ever.
  const bool refused = LevelRefused(h) && AnyLevelAccepted(names, count);
  // Without a confetti effect there is nothing to wait for.
  const bool effectDone = !Confetti || Confetti->ActiveSelf();
  eng::PrefsStore& prefs = game().prefs();
  const int e = Episode();

  if (countLvlInSeason == 1) {
    if (effectDone && !refused) {
      prefs.SetInt(keys::LvlOne, h);
      // Shifts the history: the level that was latest on loading becomes the one before. The
      // members keep their old values, as the next scene reads the keys.
      prefs.SetInt(keys::LvlTwo, CodeLvlOne);
      ++countLvlInSeason;
      prefs.SetInt(keys::CountLvlsPast, countLvlInSeason);
      MoveStandingsToWinMenu();
      OpenWinMenu(1);
      // Third place is stored after stage 1 alone, because stage 2 is the only one that reads it.
      // The first two are stored inside OpenWinMenu.
      PlaceRule(keys::ThirdPlace, ThirPl.Get());
      Show(Stage1W, true);
      Show(Stage2W, false);
      Show(Stage3W, false);
      LvlChaged = true;
      drawnName_ = candidate;
    }
  } else if (countLvlInSeason == 3) {
    StartRoutine(StartFire());
    if (effectDone) {
      if (auto* img = EpisodeEndImage.Get()) img->color = Color::FromBytes(255, 180, 0, 255);
      // 20001 becomes 30001, and 50001 becomes 60001, which triggers the roll-over. The member
      // stays as it is, so this season's theme holds until the reload.
      prefs.SetInt(keys::Season, CodeSeason + 10000);
      ++countLvlInSeason;
      prefs.SetInt(keys::LvlOne, 0);
      prefs.SetInt(keys::LvlTwo, 0);
      // The counter has just gone to 4, which LoadProgress would reject, so the new season's first
      // stage is written explicitly.
      prefs.SetInt(keys::CountLvlsPast, 1);
      MoveStandingsToWinMenu();
      Show(MenuWin, true);
      if (auto* anim = OutAnim.Get()) anim->Play();
      AppendText(StagesW, "3");
      AppendText(EpisodesW, std::to_string(e));
      Show(YouWon, true);
      Show(YourPlace, false);
      Show(Unlocked, true);
      // The next scene then starts without the first menu. Losing focus or choosing NotNow turns
      // it on again.
      prefs.SetInt(keys::EnableFirstMenu, 0);
      LvlChaged = true;
      prefs.DeleteKey(keys::Texturka);
      Show(Stage1W, true);
      Show(Stage2W, true);
      Show(Stage3W, true);
      if (auto* l = EpisodeEndW.Get()) l->color = Color::FromBytes(255, 255, 255, 255);
      drawnName_ = candidate;
    }
  } else if (countLvlInSeason == 2) {
    StartRoutine(StartFire());
    if (!refused && effectDone) {
      // Only the latest hash is replaced here; the older key keeps what the stage 1 win put there.
      prefs.SetInt(keys::LvlOne, h);
      ++countLvlInSeason;
      prefs.SetInt(keys::CountLvlsPast, countLvlInSeason);
      MoveStandingsToWinMenu();
      OpenWinMenu(2);
      Show(Stage1W, true);
      Show(Stage2W, true);
      Show(Stage3W, false);
      LvlChaged = true;
      drawnName_ = candidate;
    }
  }

  // These replace the text, so repeating them on each waiting frame does no harm, unlike the
  // appended labels above.
  SetText(EpisodeStartW, std::to_string(e));
  SetText(EpisodeEndW, std::to_string(e + 1));
}

void Instantiating::MoveStandingsToWinMenu() {
  if (!LeaderBoardObj || !MenuWin) return;
  LeaderBoardObj->SetParent(MenuWin.Get(), true);
  // Scale and position are set after the move, since both are relative to the win menu.
  LeaderBoardObj->transform().SetLocalScale({0.8392615f, 1.06952f, 1.669135f});
  LeaderBoardObj->transform().SetLocalPosition({114.9f, -306, 0});
}

// Shared by the wins of stages 1 and 2. The standings must already have been moved, and this also
// stores the first two places for the next race.
void Instantiating::OpenWinMenu(int stage) {
  Show(MenuWin, true);
  if (auto* anim = OutAnim.Get()) anim->Play();
  AppendText(StagesW, std::to_string(stage));
  AppendText(EpisodesW, std::to_string(Episode()));
  game().prefs().SetInt(keys::EnableFirstMenu, 0);
  PlaceRule(keys::FirstPlace, FirstPl.Get());
  PlaceRule(keys::SecondPlace, SecondPl.Get());
}

// A place key never holds the player's own name.
void Instantiating::PlaceRule(const char* key, const eng::TextLabel* row) {
  // Without a row the key keeps whatever an earlier race stored.
  if (!row) return;
  const RaceState& race = Race(game());
  std::optional<std::string> player;
  // The spawned player's name is compared first; the stored name stands in only when the object is
  // gone.
  if (Object* p = race.Player1.Get()) player = p->Name();
  else player = race.NamePlayer;
  eng::PrefsStore& prefs = game().prefs();
  if (player && row->text == *player) prefs.DeleteKey(key);
  else prefs.SetString(key, row->text);
}

void Instantiating::CheckRewardRestart() {
  // The countdown runs only while the lose menu is up, so time spent before it opens does not
  // count.
  if (!Race(game()).Loose || !Shown(MeniLose)) return;
  const float dt = game().DeltaTime();
  TimerReward -= dt;
  SetText(RewardTimerForEnd, std::to_string(eng::RoundToInt(TimerReward)));
  // 0.2 per second empties a full ring in 5 seconds, the same as TimerReward's starting value.
  if (auto* ring = ImageRewardTimer.Get()) ring->fillAmount = eng::Clamp01(ring->fillAmount - dt * 0.2f);
  // Fires about 4.8 seconds in. Only the stage goes back to 1; the season and the level history
  // are kept.
  if (TimerReward < 0.2f && !RestartIsSucces) {
    game().prefs().SetInt(keys::CountLvlsPast, 1);
    game().LoadScene(1);
  }
  if (!FocusLast && !RestartIsSucces) {
    game().prefs().SetInt(keys::CountLvlsPast, 1);
    game().LoadScene(1);
  }
}

void Instantiating::InterstishialWin() {
  // The flag makes repeated presses start a single load.
  if (InterstishButtonOn) return;
  StartRoutine(Interstish());
  InterstishButtonOn = true;
}

eng::Routine Instantiating::Interstish() {
  co_await eng::Wait{0.4};
  game().LoadScene(1);
}

void Instantiating::RestartingWithReward() {
  if (RewardButtonIsOn) return;
  // Stops the countdown in CheckRewardRestart from resetting the stage during the half second
  // before the reload.
  RestartIsSucces = true;
  StartRoutine(Reward());
  RewardButtonIsOn = true;
}

eng::Routine Instantiating::Reward() {
  co_await eng::Wait{0.5};
  game().LoadScene(1);  // nothing stored: the same stage again
}

void Instantiating::NotNow() {
  eng::PrefsStore& prefs = game().prefs();
  // Declining brings back the first menu and stage 1 of the same season; the season key is left
  // alone.
  prefs.SetInt(keys::EnableFirstMenu, 1);
  prefs.SetInt(keys::CountLvlsPast, 1);
  game().LoadScene(1);
}

// ---------------------------------------------------------------- copies

void Instantiating::RemapRefs(const eng::RefRemap& r) {
  // Lists the references that must be redirected when this component is copied, including those
  // filled at run time. A new reference to a scene object needs an entry here too.
  r(Episodes), r(Stages), r(EpisodeStart), r(EpisodeEnd), r(EpisodeEndImage);
  r(Stage1), r(Stage2), r(Stage3), r(FirstMenu), r(BackGroundTexture), r(ObjProgressBar);
  r(Season1Map), r(Season2Map), r(Season3Map), r(Season4Map), r(Season5Map);
  r(Player), r(Npc1), r(Npc2), r(Npc3);
  r(RespPlayer), r(RespNpc1), r(RespNpc2), r(RespNpc3);
  r(SecondPlaceObj), r(ThirdPlaceObj), r(FourhtPlaceObj), r(DeathSc);
  r(MenuWin), r(MeniLose), r(OutObject), r(OutAnim), r(Fire), r(Confetti), r(LeaderBoardObj);
  r(FirstPl), r(SecondPl), r(ThirPl), r(StagesW), r(EpisodesW), r(EpisodeStartW), r(EpisodeEndW);
  r(Stage1W), r(Stage2W), r(Stage3W), r(YouWon), r(YourPlace), r(Unlocked);
  r(RewardTimerForEnd), r(ImageRewardTimer), r(NOTnowButton), r(FinishObj);
  r(SliderProgBar), r(ScriptPlayer), r(ScriptNpc1), r(ScriptNpc2), r(ScriptNpc3);
}

}  // namespace dropline
