// The race scene as the host builds it: every reference wired, nothing left pointing at a
// discarded scene after a reload, and a race that runs from the top of the wall to a decision.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/bot.h"
#include "content/content.h"
#include "content/course.h"
#include "content_test_util.h"
#include "engine/anim/animation.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/hud/GameController.h"
#include "game/hud/LoseMenu.h"
#include "game/hud/OutlinePlayer.h"
#include "game/level/Checkpoints.h"
#include "game/level/Instantiating.h"
#include "game/presentation/CameraFollow.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/runners/EnemyCollision.h"
#include "game/runners/Test.h"
#include "game/runners/TestNPC.h"

namespace {

using content_test::FindBehaviour;
using content_test::RaceHost;
using dropline::GameController;
using dropline::Instantiating;

using Named = std::pair<std::string, const eng::Object*>;

// Reduces a reference to the scene object it points at, so objects and behaviours can share one
// list. A reference to an eng::Object yields that object, one to a behaviour or component yields
// the object carrying it, and an unset one stays null for the caller to report.
template <class T>
const eng::Object* Target(const eng::Ref<T>& r) {
  if constexpr (std::is_same_v<T, eng::Object>) return r.Get();
  else return r ? &r->GetObject() : nullptr;
}

// The stringised field name ends up in the failure message. The parentheses around owner let
// callers pass a dereferenced pointer: REF(*c, RespPlayer) becomes (*c).RespPlayer, where a bare
// *c.RespPlayer would apply the star to the member.
#define REF(owner, field) Named{#field, Target((owner).field)}

// Kept by hand: a scene reference added to the director is checked for null and for staleness
// after a reload only once it is listed here. The templates it spawns from belong to another scene
// and are checked separately.
std::vector<Named> DirectorRefs(const Instantiating& d) {
  return {REF(d, Episodes),        REF(d, Stages),         REF(d, EpisodeStart),     REF(d, EpisodeEnd),
          REF(d, EpisodeEndImage), REF(d, Stage1),         REF(d, Stage2),           REF(d, Stage3),
          REF(d, FirstMenu),       REF(d, BackGroundTexture), REF(d, ObjProgressBar), REF(d, RespPlayer),
          REF(d, RespNpc1),        REF(d, RespNpc2),       REF(d, RespNpc3),         REF(d, SecondPlaceObj),
          REF(d, ThirdPlaceObj),   REF(d, FourhtPlaceObj), REF(d, DeathSc),          REF(d, MenuWin),
          REF(d, MeniLose),        REF(d, OutObject),      REF(d, OutAnim),          REF(d, Fire),
          REF(d, Confetti),        REF(d, LeaderBoardObj), REF(d, FirstPl),          REF(d, SecondPl),
          REF(d, ThirPl),          REF(d, StagesW),        REF(d, EpisodesW),        REF(d, EpisodeStartW),
          REF(d, EpisodeEndW),     REF(d, Stage1W),        REF(d, Stage2W),          REF(d, Stage3W),
          REF(d, YouWon),          REF(d, YourPlace),      REF(d, Unlocked),         REF(d, RewardTimerForEnd),
          REF(d, ImageRewardTimer), REF(d, NOTnowButton)};
}

std::vector<Named> HudRefs(const GameController& g) {
  return {REF(g, ScriptInstantiating), REF(g, FirstMenuObject), REF(g, inputField), REF(g, Arrow),
          REF(g, FinishText),          REF(g, LeaderBoardObj),  REF(g, FirstPlace), REF(g, SecondPlace),
          REF(g, ThirdPlace),          REF(g, ForthPlace),      REF(g, YourPlace),  REF(g, Crown),
          REF(g, Scull),               REF(g, MainFlagg)};
}

// Every scene reference of the behaviours the race scene carries, with where it points.
std::vector<Named> SceneRefs(eng::Scene& s) {
  // A behaviour that is not found adds no entries at all, not null ones. With all five present the
  // list holds 42 + 14 + 1 + 4 + 1 = 62.
  std::vector<Named> all;
  // The owner prefix keeps messages apart where two behaviours use the same field name, such as
  // LeaderBoardObj or RespPlayer.
  auto add = [&](const std::string& owner, std::vector<Named> refs) {
    for (auto& [name, target] : refs) all.push_back({owner + "." + name, target});
  };
  if (auto* d = FindBehaviour<Instantiating>(s)) add("Instantiating", DirectorRefs(*d));
  if (auto* g = FindBehaviour<GameController>(s)) add("GameController", HudRefs(*g));
  if (auto* c = FindBehaviour<dropline::CameraFollow>(s)) add("CameraFollow", {REF(*c, ObjInstantiating)});
  if (auto* c = FindBehaviour<dropline::Checkpoints>(s))
    add("Checkpoints", {REF(*c, RespPlayer), REF(*c, RespNpc1), REF(*c, RespNpc2), REF(*c, RespNpc3)});
  if (auto* l = FindBehaviour<dropline::LoseMenu>(s)) add("LoseMenu", {REF(*l, Menu)});
  return all;
}

// References of the runners' own behaviours, which must point into the runner itself.
std::vector<Named> RunnerRefs(const eng::Object& runner) {
  std::vector<Named> refs;
  // Both branches assign the whole list, so the child collisions have to be appended after them or
  // they would be overwritten.
  if (auto* t = runner.Get<dropline::Test>())
    refs = {REF(*t, GlobalCollObject), REF(*t, AnimatorThis), REF(*t, ThisDummi), REF(*t, partical)};
  if (auto* n = runner.Get<dropline::TestNPC>())
    refs = {REF(*n, GlobalCollObject), REF(*n, ScriptTO), REF(*n, AnimatorThis), REF(*n, partical)};
  for (const eng::Object* c : runner.Children())
    if (auto* e = c->Get<dropline::EnemyCollision>()) refs.push_back(REF(*e, GlobColl));
  return refs;
}

#undef REF

// True only for a live object that the given scene itself owns. The null test comes first because
// the others dereference the pointer. Belonging is then checked from both sides: the object names
// this scene, and the scene's own list holds that very pointer.
bool InScene(const eng::Scene& s, const eng::Object* o) {
  if (!o || o->Destroyed() || &o->GetScene() != &s) return false;
  return std::any_of(s.Objects().begin(), s.Objects().end(), [&](const auto& p) { return p.get() == o; });
}

// Uses EXPECT, so one run names every bad reference and does not stop at the first.
void ExpectAllLive(eng::Scene& s, const std::vector<Named>& refs, const std::string& when) {
  for (const auto& [name, target] : refs) EXPECT_TRUE(InScene(s, target)) << name << " " << when;
}

// Finds the first button with exactly this label that is active together with all its parents, or
// null. A button in a closed menu is therefore not found, and a test must open the menu before it
// clicks, since the callers below use the result without a null check.
eng::Object* ShownButton(eng::Scene& s, const std::string& label) {
  for (auto& o : s.Objects())
    if (auto* b = o->Get<eng::Button>(); b && b->label == label && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

TEST(RaceScene, LoadsFromAnEmptyStoreWithEveryReferenceSet) {
  RaceHost race;
  eng::Scene& s = race.scene();
  // RaceHost gives up silently after 600 frames, ten seconds of game time, so a race scene that
  // never came has to be caught here.
  ASSERT_EQ(s.BuildIndex(), dropline::content::kRaceScene);
  const std::vector<Named> refs = SceneRefs(s);
  // The null check below cannot notice a behaviour that is absent, because SceneRefs skips it; the
  // count can. Without the director 20 entries remain, without the HUD 48. Stopping here also
  // protects the unchecked FindBehaviour dereferences further down.
  ASSERT_GT(refs.size(), 60u) << "a behaviour of the race scene is missing";
  for (const auto& [name, target] : refs) EXPECT_NE(target, nullptr) << name;

  Instantiating& d = *FindBehaviour<Instantiating>(s);
  // Maps, runners and cells are templates held in a scene of their own, so they are looked up
  // there and not in the race scene.
  eng::Scene& templates = race.game().templates();
  const eng::Object* templateRefs[] = {d.Season1Map, d.Season2Map, d.Season3Map, d.Season4Map, d.Season5Map,
                                       d.Player,     d.Npc1,       d.Npc2,       d.Npc3};
  for (const eng::Object* t : templateRefs) EXPECT_TRUE(InScene(templates, t));
  for (const auto* list : {&d.Cells1_0, &d.Cells1_1, &d.Cells2_0, &d.Cells2_1, &d.Cells3_0, &d.Cells3_1,
                           &d.Cells4_0, &d.Cells4_1, &d.Cells5_0, &d.Cells5_1}) {
    // An empty list would pass the loop below without a single check.
    EXPECT_FALSE(list->empty());
    for (const eng::Object* t : *list) EXPECT_TRUE(InScene(templates, t));
  }
  for (const auto* names : {&d.Season1, &d.Season2, &d.Season3, &d.Season4, &d.Season5}) {
    // Has to stop the test, since the next line reads up to begin() + 3.
    ASSERT_GE(names->size(), 3u);
    EXPECT_EQ(std::set<std::string>(names->begin(), names->begin() + 3).size(), 3u) << "level names repeat";
  }
  // A set keeps each pointer once, so six entries mean six different sprites. Null counts as an
  // entry too: five sprites and one unset field would still give six, hence the separate count of
  // nullptr. The skies, materials and textures below are checked the same way.
  const std::set<const eng::Sprite*> sprites{d.Sprite1, d.Sprite2, d.Sprite3, d.Sprite4, d.Sprite5, d.Sprite6};
  EXPECT_EQ(sprites.size(), 6u);
  EXPECT_EQ(sprites.count(nullptr), 0u);
  const std::set<const eng::Material*> skies{d.Sky1, d.Sky2, d.Sky3};
  EXPECT_EQ(skies.size(), 3u);
  EXPECT_EQ(skies.count(nullptr), 0u);
  const std::set<const eng::Material*> mats{d.GreenMat, d.YielllowMat, d.BlueMat, d.RopePlayer, d.Mat1, d.Mat2, d.Mat3};
  EXPECT_EQ(mats.size(), 7u);
  EXPECT_EQ(mats.count(nullptr), 0u);
  const std::set<const eng::Texture*> textures{d.Texturka1, d.Texturka2, d.Texturka3,
                                               d.Texturka4, d.Texturka5, d.Texturka6};
  EXPECT_EQ(textures.size(), 6u);
  EXPECT_EQ(textures.count(nullptr), 0u);

  GameController& g = *FindBehaviour<GameController>(s);
  for (const eng::Object* numeral : {g.Number3, g.Number2, g.Number1, g.Go}) EXPECT_TRUE(InScene(templates, numeral));
  EXPECT_NE(g.PlayerSpriteName, nullptr);
  EXPECT_NE(g.NpcSpriteName, g.PlayerSpriteName);
  EXPECT_NE(g.BoldFont, nullptr);
  EXPECT_NE(g.NormalFont, g.BoldFont);
  EXPECT_NE(g.MainFlagg->sprite, nullptr) << "the player's own flag";

  // Asserted because the next lines dereference the camera.
  ASSERT_TRUE(s.mainCamera);
  EXPECT_NE(s.mainCamera->Get<eng::Camera>(), nullptr);
  EXPECT_NE(s.mainCamera->Get<dropline::CameraFollow>(), nullptr);
  EXPECT_NE(s.environment.sky, nullptr);
}

// The director and the HUD each hold their own reference to these objects. Both could be set and
// still differ, and then one would update an object the other never shows, so identity is compared
// here and not just presence.
TEST(RaceScene, DirectorAndHudShareTheSceneObjectsTheyBothUse) {
  RaceHost race;
  eng::Scene& s = race.scene();
  Instantiating& d = *FindBehaviour<Instantiating>(s);
  GameController& g = *FindBehaviour<GameController>(s);
  EXPECT_EQ(g.ScriptInstantiating.Get(), &d);
  EXPECT_EQ(g.FirstMenuObject.Get(), d.FirstMenu.Get());
  EXPECT_EQ(g.LeaderBoardObj.Get(), d.LeaderBoardObj.Get());
  EXPECT_EQ(g.FirstPlace.Get(), d.FirstPl.Get());
  EXPECT_EQ(g.SecondPlace.Get(), d.SecondPl.Get());
  EXPECT_EQ(g.ThirdPlace.Get(), d.ThirPl.Get());
  // The HUD refers to the component and the director to its object, so the two are compared at
  // object level.
  EXPECT_EQ(&g.YourPlace->GetObject(), d.YourPlace.Get());
  EXPECT_EQ(g.FinishText->Name(), "FINISHED") << "the finish line finds its banner by name";
  EXPECT_NE(g.FinishText->Get<eng::TextLabel>(), nullptr);
  EXPECT_NE(g.FinishText->Get<eng::ClipPlayer>(), nullptr);
  EXPECT_NE(g.Arrow->Get<eng::AnimationController>(), nullptr);
  EXPECT_NE(g.GetObject().Get<eng::TextLabel>(), nullptr) << "the HUD's centre text";
  EXPECT_NE(d.ObjProgressBar->Get<eng::Slider>(), nullptr);
  EXPECT_TRUE(d.ImageRewardTimer->radial);
  // Either layout will do: the background image on the menu object itself, or on something below
  // it.
  EXPECT_TRUE(d.FirstMenu->Get<eng::Image>() == d.BackGroundTexture.Get() ||
              d.BackGroundTexture->GetObject().IsDescendantOf(d.FirstMenu.Get()));
  // As children of the lose menu, the button and the timer are hidden whenever the menu is.
  EXPECT_TRUE(d.NOTnowButton->IsDescendantOf(d.MeniLose.Get()));
  EXPECT_TRUE(d.RewardTimerForEnd->GetObject().IsDescendantOf(d.MeniLose.Get()));

  // A row: its label under the row object, an outline switch above it, its flag below it.
  const eng::Object* rows[4] = {nullptr, d.SecondPlaceObj.Get(), d.ThirdPlaceObj.Get(), d.FourhtPlaceObj.Get()};
  // The director lists no row object for first place, so rows[0] is null and that label is only
  // checked against the leaderboard.
  const eng::TextLabel* labels[4] = {g.FirstPlace.Get(), g.SecondPlace.Get(), g.ThirdPlace.Get(), g.ForthPlace.Get()};
  for (int i = 0; i < 4; ++i) {
    const eng::Object& label = labels[i]->GetObject();
    if (rows[i]) {
      EXPECT_TRUE(label.IsDescendantOf(rows[i])) << "row " << i + 1;
    }
    EXPECT_TRUE(label.IsDescendantOf(d.LeaderBoardObj.Get())) << "row " << i + 1;
    const auto* outline = label.GetInParents<dropline::OutlinePlayer>();
    ASSERT_NE(outline, nullptr) << "row " << i + 1;
    EXPECT_NE(outline->LinePlayer.Get(), nullptr);
    EXPECT_EQ(label.Get<eng::Image>(), nullptr) << "the flag must be the first image at or below the label";
    const eng::Image* flag = label.GetInChildren<eng::Image>();
    ASSERT_NE(flag, nullptr) << "row " << i + 1;
    // The outline's image must not be the one the flag lookup finds, or the outline and the flag
    // would be the same picture.
    EXPECT_NE(flag, outline->LinePlayer.Get());
  }
  // The elimination marker starts on the last row.
  EXPECT_TRUE(d.DeathSc->IsDescendantOf(d.FourhtPlaceObj.Get()));
}

TEST(RaceScene, StartsWithTheMenusAndEffectsAsTheFlowExpects) {
  RaceHost race;
  eng::Scene& s = race.scene();
  Instantiating& d = *FindBehaviour<Instantiating>(s);
  GameController& g = *FindBehaviour<GameController>(s);
  struct Shown {
    const char* what;
    const eng::Object* object;
    bool shown;
  };
  const Shown cases[] = {
      {"first menu (empty store)", d.FirstMenu.Get(), true},
      {"win menu", d.MenuWin.Get(), false},
      {"lose menu", d.MeniLose.Get(), false},
      {"give-up button", d.NOTnowButton.Get(), false},
      {"win shade", d.OutObject.Get(), false},
      {"fire", d.Fire.Get(), false},
      {"confetti (the win flow waits for it)", d.Confetti.Get(), false},
      {"completed-season title", d.YouWon.Get(), false},
      {"unlocked note", d.Unlocked.Get(), false},
      {"standings (shown from the name confirmation on)", d.LeaderBoardObj.Get(), false},
      {"finish banner (shown from the name confirmation on)", g.FinishText.Get(), false},
      {"progress bar", d.ObjProgressBar.Get(), true},
  };
  // ActiveSelf reads the object's own switch. The give-up button sits under the closed lose menu,
  // so ActiveInHierarchy would be false for it whatever its own state.
  for (const Shown& c : cases) EXPECT_EQ(c.object->ActiveSelf(), c.shown) << c.what;
  EXPECT_NE(d.Fire->Get<eng::ParticleEffect>(), nullptr);
  EXPECT_NE(d.Confetti->Get<eng::ParticleEffect>(), nullptr);
  for (const char* label : {"Start"}) EXPECT_NE(ShownButton(s, label), nullptr) << label;
  EXPECT_EQ(ShownButton(s, "Retry"), nullptr);
}

TEST(RaceScene, ButtonsCallTheirHandlers) {
  RaceHost race;
  // 45 frames at 1/60 s are 0.75 s.
  race.Frames(45);  // past the HUD's half-second hold
  eng::Scene& s = race.scene();
  GameController& g = *FindBehaviour<GameController>(s);
  ASSERT_FALSE(g.NameConfirmed());
  g.inputField->text = "Ada";
  ShownButton(s, "Start")->Get<eng::Button>()->Click();
  EXPECT_TRUE(g.NameConfirmed());
  // The confirmation is visible straight after the click; the stored name and the runner's name
  // are looked at only after frames have run.
  race.Frames(2);
  EXPECT_EQ(race.host->prefs->GetString(dropline::keys::NamePl), "Ada");
  EXPECT_EQ(dropline::Race(race.game()).Player1->Name(), "Ada");

  // The win menu's continue button reloads the race; the lose menu's buttons are wired too.
  Instantiating& d = *FindBehaviour<Instantiating>(s);
  // Opened by hand, since ShownButton passes over anything inside a closed menu.
  d.MenuWin->SetActive(true);
  // Loads are counted from here, because reaching the race has already used some. The exact + 1
  // below also fails if one click loads the scene twice.
  const int loads = race.game().SceneLoads();
  ShownButton(s, "Continue")->Get<eng::Button>()->Click();
  race.Frames(30);
  EXPECT_EQ(race.game().SceneLoads(), loads + 1);

  // The scene and director are fetched again, as the behaviours found earlier belong to the scene
  // just discarded.
  eng::Scene& next = race.scene();
  Instantiating& d2 = *FindBehaviour<Instantiating>(next);
  d2.MeniLose->SetActive(true);
  // The button has its own switch, off at the start, so opening the menu alone would not show it.
  d2.NOTnowButton->SetActive(true);
  ShownButton(next, "Give up")->Get<eng::Button>()->Click();
  race.Frames(1);
  EXPECT_EQ(race.game().SceneLoads(), loads + 2);
  // The fallback of 0 makes a key that was never written fail the test.
  EXPECT_EQ(race.host->prefs->GetInt(dropline::keys::EnableFirstMenu, 0), 1);
}

TEST(RaceScene, ReloadLeavesNoReferenceIntoTheDiscardedScene) {
  RaceHost race;
  race.Frames(2);
  // Round 0 checks the scene the host came up with, rounds 1 and 2 the scenes that replaced it.
  for (int load = 0; load < 3; ++load) {
    const std::string when = "after load " + std::to_string(load);
    eng::Scene& s = race.scene();
    ExpectAllLive(s, SceneRefs(s), when);
    dropline::RaceState& r = dropline::Race(race.game());
    for (const eng::Ref<eng::Object>* slot : {&r.Player1, &r.ObjNpc1, &r.ObjNpc2, &r.ObjNpc3}) {
      // Asserted because the slot is dereferenced right after. The race state is reached through
      // the game, not the scene, so its slots could still hold runners of the previous scene.
      ASSERT_TRUE(InScene(s, slot->Get())) << when;
      for (const auto& [name, target] : RunnerRefs(**slot)) {
        EXPECT_TRUE(InScene(s, target)) << name << " " << when;
        // Being in the right scene is not enough: a reference to another runner's parts would pass
        // that test too.
        EXPECT_TRUE(target == slot->Get() || target->IsDescendantOf(slot->Get()))
            << name << " points out of its runner " << when;
      }
    }
    race.game().LoadScene(dropline::content::kRaceScene);
    race.Frames(2);  // the load, the new scene's creation and its first frame
  }
}

TEST(RaceScene, StalledPlayerIsKnockedOutByTheRivals) {
  RaceHost race;
  dropline::Bot bot(dropline::BotKind::Idle, "Idle", 1);
  const int loads = race.game().SceneLoads();
  dropline::RaceState& r = dropline::Race(race.game());
  bool lost = false, menuUp = false;
  const double stallFrom = race.game().Time() + 6;  // after GO
  // At most 9000 frames, 150 s of game time, and fewer if the scene is reloaded first.
  for (int i = 0; i < 60 * 150 && race.game().SceneLoads() == loads; ++i) {
    bot.BeforeFrame(race.game());
    // The player's climber stops on the wall, so only the rivals can decide the race.
    if (race.game().Time() > stallFrom && r.Player1)
      if (auto* t = r.Player1->Get<dropline::Test>()) t->SetEnabled(false);
    race.game().Frame(content_test::kDt);
    // Leaves before the flags are read, so lost and menuUp describe only the race that was lost
    // and not the scene that replaced it.
    if (race.game().SceneLoads() != loads) break;
    // Latched, so the result outlives any later reset of the flag.
    lost = lost || r.Loose;
    if (r.Loose) menuUp = menuUp || FindBehaviour<Instantiating>(race.scene())->MeniLose->ActiveSelf();
  }
  EXPECT_TRUE(lost) << "a stalled player is knocked out";
  EXPECT_TRUE(menuUp) << "the lose menu is up after the knock-out";
  EXPECT_EQ(race.game().SceneLoads(), loads + 1) << "the lost stage is retried";
}

TEST(RaceScene, HoldingPlayerCanWinTheFirstStage) {
  RaceHost race;
  dropline::Bot bot(dropline::BotKind::Hold, "Hold", 1);
  dropline::RaceState& r = dropline::Race(race.game());
  bool won = false, lost = false;
  // Ends at the first decision or after 150 s; running out of time leaves won false and fails the
  // test.
  for (int i = 0; i < 60 * 150 && !won && !lost; ++i) {
    bot.BeforeFrame(race.game());
    race.game().Frame(content_test::kDt);
    won = r.NextLvl;
    lost = r.Loose;
  }
  EXPECT_TRUE(won);
  // Height falls as the race goes on, so the winner must be lower than two units above the finish:
  // with a finish at -100, below -98. The reference is tested first, as it may be empty.
  EXPECT_TRUE(r.Player1 && r.Player1->transform().Position().y < dropline::content::FinishWorldHeight() + 2);
}

}  // namespace
