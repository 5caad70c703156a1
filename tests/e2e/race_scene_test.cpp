// The race scene as the host builds it: every reference wired, nothing left pointing at a
// discarded scene after a reload, and a race that runs from the top of the wall to a decision.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/sim/bot.h"
#include "content/content.h"
#include "content/content_test_util.h"
#include "content/course.h"
#include "engine/anim/animation.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/hud/finish_line.h"
#include "game/hud/lose_menu.h"
#include "game/hud/race_hud.h"
#include "game/hud/standings_row.h"
#include "game/level/checkpoints.h"
#include "game/level/level_director.h"
#include "game/level/level_name_hash.h"
#include "game/level/rival_names.h"
#include "game/prefs_keys.h"
#include "game/presentation/camera_follow.h"
#include "game/race_state.h"
#include "game/race_state_seam.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_controller.h"
#include "game/runners/side_sensor.h"
#include "game/shell/shared_store_notice.h"
#include "game/shell/skip_level_button.h"
#include "support/temp_dir.h"

namespace {

using content_test::FindBehaviour;
using content_test::RaceHost;
using dropline::LevelDirector;
using dropline::RaceHud;

using Named = std::pair<std::string, const eng::Object*>;

// Reduces both kinds of reference to an object pointer: an object reference gives the object
// itself, a component reference the object that carries it. An unset reference gives null, which
// the tests report by name.
template <class T>
const eng::Object* Target(const eng::Ref<T>& r) {
  if constexpr (std::is_same_v<T, eng::Object>) return r.Get();
  else return r ? &r->GetObject() : nullptr;
}

// A macro because the field's own name becomes the label in failure messages.
#define REF(owner, field) \
  Named { #field, Target((owner).field) }

// The references a behaviour lists for copying, by name; content templates (raw pointers) live
// outside the scene and are checked on their own.
template <class Behaviour>
std::vector<Named> ListedRefs(Behaviour& b) {
  std::vector<Named> out;
  // The references have different types, so the visitor is generic. Raw pointers are dropped at
  // compile time, as Target takes only eng::Ref.
  b.VisitRefs([&](const char* name, auto& ref) {
    if constexpr (!std::is_pointer_v<std::decay_t<decltype(ref)>>) out.push_back({name, Target(ref)});
  });
  return out;
}

// Every scene reference of the behaviours the race scene carries, with where it points.
std::vector<Named> SceneRefs(eng::Scene& s) {
  // A behaviour that is not found adds nothing and raises no error here, so a caller that wants
  // completeness has to check the size of the result.
  std::vector<Named> all;
  auto add = [&](const std::string& owner, std::vector<Named> refs) {
    // Puts the owner in front of the field, as in "LoseMenu.menu", because different behaviours
    // may use the same field name.
    for (auto& [name, target] : refs) all.push_back({owner + "." + name, target});
  };
  if (auto* d = FindBehaviour<LevelDirector>(s)) add("LevelDirector", ListedRefs(*d));
  if (auto* g = FindBehaviour<RaceHud>(s)) add("RaceHud", ListedRefs(*g));
  if (auto* c = FindBehaviour<dropline::CameraFollow>(s)) add("CameraFollow", {REF(*c, directorObject)});
  if (auto* c = FindBehaviour<dropline::Checkpoints>(s))
    for (const auto& p : c->spawnPoints) add("Checkpoints", {Named{"spawn point", Target(p)}});
  if (auto* l = FindBehaviour<dropline::LoseMenu>(s)) add("LoseMenu", {REF(*l, menu)});
  return all;
}

// References of the runners' own behaviours, which must point into the runner itself.
std::vector<Named> RunnerRefs(const eng::Object& runner) {
  // The player and rival branches assign the list, while the side sensors found on direct children
  // are appended afterwards. A new branch placed after the sensors must therefore append too, or
  // it would drop them.
  std::vector<Named> refs;
  if (auto* t = runner.Get<dropline::PlayerController>())
    refs = {REF(*t, wallSensorObject), REF(*t, animator), REF(*t, feet), REF(*t, hitEffect)};
  if (auto* n = runner.Get<dropline::RivalController>())
    refs = {REF(*n, wallSensorObject), REF(*n, lookAhead), REF(*n, animator), REF(*n, hitEffect)};
  for (const eng::Object* c : runner.Children())
    if (auto* e = c->Get<dropline::SideSensor>()) refs.push_back(REF(*e, wallSensorObject));
  return refs;
}

#undef REF

// Null, destroyed objects and objects of another scene all fail, so a content template is not
// accepted as part of the race scene. The final search also requires the scene to still hold the
// object in its list.
bool InScene(const eng::Scene& s, const eng::Object* o) {
  if (!o || o->Destroyed() || &o->GetScene() != &s) return false;
  return std::any_of(s.Objects().begin(), s.Objects().end(), [&](const auto& p) { return p.get() == o; });
}

// An unset reference fails here as well, because InScene is false for null.
void ExpectAllLive(eng::Scene& s, const std::vector<Named>& refs, const std::string& when) {
  for (const auto& [name, target] : refs) EXPECT_TRUE(InScene(s, target)) << name << " " << when;
}

// Gives the first button with this label that is active along with all its parents, or null. A
// menu must therefore be opened before its button can be found, and null shows that a button is
// hidden.
eng::Object* ShownButton(eng::Scene& s, const std::string& label) {
  for (auto& o : s.Objects())
    if (auto* b = o->Get<eng::Button>(); b && b->label == label && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

TEST(RaceScene, LoadsFromAnEmptyStoreWithEveryReferenceSet) {
  RaceHost race;
  eng::Scene& s = race.scene();
  ASSERT_EQ(s.BuildIndex(), dropline::content::kRaceScene);
  const std::vector<Named> refs = SceneRefs(s);
  // SceneRefs skips behaviours it does not find, so without this lower bound the loop below could
  // pass on a short or empty list.
  ASSERT_GT(refs.size(), 60u) << "a behaviour of the race scene is missing";
  for (const auto& [name, target] : refs) EXPECT_NE(target, nullptr) << name;

  LevelDirector& d = *FindBehaviour<LevelDirector>(s);
  // Templates live in a scene of their own, so the season maps, cells and numerals are looked up
  // there and not in the race scene.
  eng::Scene& templates = race.game().templates();
  const eng::Object* templateRefs[] = {d.seasons[0].map,       d.seasons[1].map,       d.seasons[2].map,
                                       d.seasons[3].map,       d.seasons[4].map,       d.spawner.templates[0],
                                       d.spawner.templates[1], d.spawner.templates[2], d.spawner.templates[3]};
  for (const eng::Object* t : templateRefs) EXPECT_TRUE(InScene(templates, t));
  for (const auto* list :
       {&d.seasons[0].calmCells, &d.seasons[0].busyCells, &d.seasons[1].calmCells, &d.seasons[1].busyCells,
        &d.seasons[2].calmCells, &d.seasons[2].busyCells, &d.seasons[3].calmCells, &d.seasons[3].busyCells,
        &d.seasons[4].calmCells, &d.seasons[4].busyCells}) {
    EXPECT_FALSE(list->empty());
    for (const eng::Object* t : *list) EXPECT_TRUE(InScene(templates, t));
  }
  for (const auto* names : {&d.seasons[0].levelNames, &d.seasons[1].levelNames, &d.seasons[2].levelNames,
                            &d.seasons[3].levelNames, &d.seasons[4].levelNames}) {
    // Must stop the test on failure, since the next line reads three names from the start of the
    // list. The set drops duplicates, so a size of 3 proves that those three differ.
    ASSERT_GE(names->size(), 3u);
    EXPECT_EQ(std::set<std::string>(names->begin(), names->begin() + 3).size(), 3u) << "level names repeat";
  }
  // Two checks are needed: a size of 6 shows that no background repeats, yet one null among them
  // would still leave six entries, so null is looked for separately. The skies, materials and
  // textures below are checked the same way.
  const std::set<const eng::Sprite*> sprites{d.backgrounds[0], d.backgrounds[1], d.backgrounds[2],
                                             d.backgrounds[3], d.backgrounds[4], d.backgrounds[5]};
  EXPECT_EQ(sprites.size(), 6u);
  EXPECT_EQ(sprites.count(nullptr), 0u);
  const std::set<const eng::Material*> skies{d.theme.skies[0], d.theme.skies[1], d.theme.skies[2]};
  EXPECT_EQ(skies.size(), 3u);
  EXPECT_EQ(skies.count(nullptr), 0u);
  const std::set<const eng::Material*> mats{d.theme.obstacle, d.theme.corner,  d.theme.ledge,    d.theme.playerRope,
                                            d.theme.wall,     d.theme.terrain, d.theme.laneLines};
  EXPECT_EQ(mats.size(), 7u);
  EXPECT_EQ(mats.count(nullptr), 0u);
  const std::set<const eng::Texture*> textures{d.theme.courseTextures[0], d.theme.courseTextures[1],
                                               d.theme.courseTextures[2], d.theme.courseTextures[3],
                                               d.theme.courseTextures[4], d.theme.courseTextures[5]};
  EXPECT_EQ(textures.size(), 6u);
  EXPECT_EQ(textures.count(nullptr), 0u);

  RaceHud& g = *FindBehaviour<RaceHud>(s);
  for (const eng::Object* numeral : g.numerals) EXPECT_TRUE(InScene(templates, numeral));
  EXPECT_NE(g.playerOutline, nullptr);
  // Outlines and fonts must differ in pairs; if both fields pointed at one asset, the player's row
  // could not be told from a rival's by them.
  EXPECT_NE(g.rivalOutline, g.playerOutline);
  EXPECT_NE(g.boldFont, nullptr);
  EXPECT_NE(g.normalFont, g.boldFont);
  EXPECT_NE(g.playerFlag->sprite, nullptr) << "the player's own flag";

  ASSERT_TRUE(s.mainCamera);
  EXPECT_NE(s.mainCamera->Get<eng::Camera>(), nullptr);
  EXPECT_NE(s.mainCamera->Get<dropline::CameraFollow>(), nullptr);
  EXPECT_NE(s.environment.sky, nullptr);
}

// The director and the HUD hold separate references to the same objects. If one were wired to a
// different object, each would still pass the null checks while the two worked on different
// things.
TEST(RaceScene, DirectorAndHudShareTheSceneObjectsTheyBothUse) {
  RaceHost race;
  eng::Scene& s = race.scene();
  LevelDirector& d = *FindBehaviour<LevelDirector>(s);
  RaceHud& g = *FindBehaviour<RaceHud>(s);
  EXPECT_EQ(g.director.Get(), &d);
  EXPECT_EQ(g.firstMenu.Get(), d.firstMenu.Get());
  EXPECT_EQ(g.standings.Get(), d.results.standings.Get());
  EXPECT_EQ(g.placeRows[0].Get(), d.results.placeLabels[0].Get());
  EXPECT_EQ(g.placeRows[1].Get(), d.results.placeLabels[1].Get());
  EXPECT_EQ(g.placeRows[2].Get(), d.results.placeLabels[2].Get());
  // The HUD refers to the label and the director to the object that carries it, so the label's
  // object is compared.
  EXPECT_EQ(&g.yourPlace->GetObject(), d.results.yourPlace.Get());
  EXPECT_EQ(g.banner->Name(), "FINISHED") << "the finish line finds its banner by name";
  EXPECT_NE(g.banner->Get<eng::TextLabel>(), nullptr);
  EXPECT_NE(g.banner->Get<eng::ClipPlayer>(), nullptr);
  EXPECT_NE(g.arrow->Get<eng::AnimationController>(), nullptr);
  EXPECT_NE(g.GetObject().Get<eng::TextLabel>(), nullptr) << "the HUD's centre text";
  EXPECT_NE(d.panel.progressBar->Get<eng::Slider>(), nullptr);
  EXPECT_TRUE(d.results.retryRing->radial);
  // The background may be the menu's own image or one further down inside it.
  EXPECT_TRUE(d.firstMenu->Get<eng::Image>() == d.firstMenuBackground.Get() ||
              d.firstMenuBackground->GetObject().IsDescendantOf(d.firstMenu.Get()));
  EXPECT_TRUE(d.results.giveUpButton->IsDescendantOf(d.results.loseMenu.Get()));
  EXPECT_TRUE(d.results.retryCountdown->GetObject().IsDescendantOf(d.results.loseMenu.Get()));

  // A row: its label under the row object, an outline switch above it, its flag below it.
  const eng::Object* rows[4] = {nullptr, d.spawner.rows[0].Get(), d.spawner.rows[1].Get(), d.spawner.rows[2].Get()};
  const eng::TextLabel* labels[4] = {g.placeRows[0].Get(), g.placeRows[1].Get(), g.placeRows[2].Get(),
                                     g.placeRows[3].Get()};
  for (int i = 0; i < 4; ++i) {
    const eng::Object& label = labels[i]->GetObject();
    if (rows[i]) {
      EXPECT_TRUE(label.IsDescendantOf(rows[i])) << "row " << i + 1;
    }
    EXPECT_TRUE(label.IsDescendantOf(d.results.standings.Get())) << "row " << i + 1;
    // The outline switch is searched for upwards from the label and the flag downwards, so moving
    // a label in the hierarchy can break either lookup.
    const auto* outline = label.GetInParents<dropline::StandingsRow>();
    ASSERT_NE(outline, nullptr) << "row " << i + 1;
    EXPECT_NE(outline->outline.Get(), nullptr);
    EXPECT_EQ(label.Get<eng::Image>(), nullptr) << "the flag must be the first image at or below the label";
    const eng::Image* flag = label.GetInChildren<eng::Image>();
    ASSERT_NE(flag, nullptr) << "row " << i + 1;
    // The flag must not be the image that the outline switch uses.
    EXPECT_NE(flag, outline->outline.Get());
  }
  // The elimination marker starts on the last row.
  EXPECT_TRUE(d.spawner.eliminationMarker->IsDescendantOf(d.spawner.rows[2].Get()));
}

TEST(RaceScene, StartsWithTheMenusAndEffectsAsTheFlowExpects) {
  RaceHost race;
  eng::Scene& s = race.scene();
  LevelDirector& d = *FindBehaviour<LevelDirector>(s);
  RaceHud& g = *FindBehaviour<RaceHud>(s);
  struct Shown {
    const char* what;
    const eng::Object* object;
    bool shown;
  };
  // The table compares each object's own switch and not whether its parents are active, so an
  // entry says nothing about its ancestors.
  const Shown cases[] = {
      {"first menu (empty store)", d.firstMenu.Get(), true},
      {"win menu", d.results.winMenu.Get(), false},
      {"lose menu", d.results.loseMenu.Get(), false},
      {"give-up button", d.results.giveUpButton.Get(), false},
      {"win shade", d.results.shade.Get(), false},
      {"fire", d.results.fire.Get(), false},
      {"confetti (the win flow waits for it)", d.results.confetti.Get(), false},
      {"completed-season title", d.results.episodeComplete.Get(), false},
      {"unlocked note", d.results.unlocked.Get(), false},
      {"standings (shown from the name confirmation on)", d.results.standings.Get(), false},
      {"finish banner (shown from the name confirmation on)", g.banner.Get(), false},
      {"progress bar", d.panel.progressBar.Get(), true},
  };
  for (const Shown& c : cases) EXPECT_EQ(c.object->ActiveSelf(), c.shown) << c.what;
  EXPECT_NE(d.results.fire->Get<eng::ParticleEffect>(), nullptr);
  EXPECT_NE(d.results.confetti->Get<eng::ParticleEffect>(), nullptr);
  for (const char* label : {"Start"}) EXPECT_NE(ShownButton(s, label), nullptr) << label;
  EXPECT_EQ(ShownButton(s, "Retry"), nullptr);
}

TEST(RaceScene, FirstMenuSaysSoWhenAnotherGameKeepsTheProgress) {
  test_support::TempDir dir("notice");
  const std::string store = (dir.path() / "prefs.sqlite3").string();
  std::ostringstream quiet;
  // Has to stay alive through the loop: while it holds the store open, the host in the second pass
  // finds it taken. The first pass uses a different path and gets a store of its own.
  auto keeper = eng::OpenPrefsStore(store, quiet);  // the game that keeps the progress
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "store kept by another game" : "store of its own");
    dropline::HostOptions o;
    o.prefsPath = shared ? store : (dir.path() / "own.sqlite3").string();
    std::ostringstream warnings;
    auto host = dropline::CreateHost(std::move(o), warnings);
    // A new host does not start in the race scene, so frames are run until it is loaded, 600 at
    // most.
    for (int i = 0; i < 600 && host->game->scene().BuildIndex() != dropline::content::kRaceScene; ++i)
      host->game->Frame(content_test::kDt);
    LevelDirector& d = *FindBehaviour<LevelDirector>(host->game->scene());
    auto* notice = FindBehaviour<dropline::SharedStoreNotice>(host->game->scene());
    ASSERT_NE(notice, nullptr);
    const eng::TextLabel* label = notice->GetObject().Get<eng::TextLabel>();
    ASSERT_NE(label, nullptr);
    // The text is the same in both passes; only whether the notice is active tells them apart.
    EXPECT_EQ(label->text, "progress is being kept by another Dropline window");
    EXPECT_EQ(notice->GetObject().ActiveInHierarchy(), shared);
    EXPECT_TRUE(d.firstMenu->ActiveSelf());
    // The warning must appear exactly when the store is shared, so a stray warning for a private
    // store fails too.
    EXPECT_EQ(warnings.str().find("another Dropline process") != std::string::npos, shared) << warnings.str();
  }
}

TEST(RaceScene, ButtonsCallTheirHandlers) {
  RaceHost race;
  race.Frames(45);  // past the HUD's half-second hold
  eng::Scene& s = race.scene();
  RaceHud& g = *FindBehaviour<RaceHud>(s);
  ASSERT_FALSE(g.NameConfirmed());
  // The name has to be in the field before the click, because confirming is what takes it over
  // into the store and the runner.
  g.nameField->text = "Ada";
  ShownButton(s, "Start")->Get<eng::Button>()->Click();
  EXPECT_TRUE(g.NameConfirmed());
  race.Frames(2);
  EXPECT_EQ(race.host->prefs->GetString(dropline::keys::kPlayerName), "Ada");
  EXPECT_EQ(dropline::Race(race.game()).Runners()[0]->Name(), "Ada");

  // The win menu's continue button reloads the race; the lose menu's buttons are wired too.
  LevelDirector& d = *FindBehaviour<LevelDirector>(s);
  // Opened by hand, without winning, because ShownButton passes over buttons inside an inactive
  // menu.
  d.results.winMenu->SetActive(true);
  const int loads = race.game().SceneLoads();
  ShownButton(s, "Continue")->Get<eng::Button>()->Click();
  race.Frames(30);
  EXPECT_EQ(race.game().SceneLoads(), loads + 1);

  // The reload replaced the scene, so s, d and g belong to the old one and must not be used from
  // here on.
  eng::Scene& next = race.scene();
  LevelDirector& d2 = *FindBehaviour<LevelDirector>(next);
  d2.results.loseMenu->SetActive(true);
  // The give-up button starts switched off inside the lose menu, so both have to be activated.
  d2.results.giveUpButton->SetActive(true);
  ShownButton(next, "Give up")->Get<eng::Button>()->Click();
  race.Frames(1);
  // Still counted from the value taken before Continue: one load for that button and one for
  // giving up.
  EXPECT_EQ(race.game().SceneLoads(), loads + 2);
  // The fallback is 0, so reading 1 proves that giving up stored the request.
  EXPECT_EQ(race.host->prefs->GetInt(dropline::keys::kShowFirstMenu, 0), 1);
}

TEST(RaceScene, ReloadLeavesNoReferenceIntoTheDiscardedScene) {
  RaceHost race;
  race.Frames(2);
  // Pass 0 checks the scene the host first built, passes 1 and 2 the scenes after one and two
  // reloads.
  for (int load = 0; load < 3; ++load) {
    const std::string when = "after load " + std::to_string(load);
    // Fetched anew in every pass, because the load at the end of the previous one replaced the
    // scene.
    eng::Scene& s = race.scene();
    ExpectAllLive(s, SceneRefs(s), when);
    dropline::RaceState& r = dropline::Race(race.game());
    for (const eng::Ref<eng::Object>* slot : {&r.Runners()[0], &r.Runners()[1], &r.Runners()[2], &r.Runners()[3]}) {
      // Stops the test on a missing runner, since the slot is dereferenced right below.
      ASSERT_TRUE(InScene(s, slot->Get())) << when;
      for (const auto& [name, target] : RunnerRefs(**slot)) {
        EXPECT_TRUE(InScene(s, target)) << name << " " << when;
        // Being in the right scene is not enough: a sensor wired to another runner would pass that
        // check but react to the wrong climber.
        EXPECT_TRUE(target == slot->Get() || target->IsDescendantOf(slot->Get()))
            << name << " points out of its runner " << when;
      }
    }
    race.game().LoadScene(dropline::content::kRaceScene);
    race.Frames(2);  // the load, the new scene's creation and its first frame
  }
}

// Both next-level buttons win the race without a crossing; the director's win flow then
// stores the advanced progress as for a crossing, also for a race the player had lost already.
TEST(RaceScene, NextLevelButtonsLeadThroughTheWinFlowToTheStoredProgress) {
  namespace keys = dropline::keys;
  using Press = std::function<void(eng::Scene&)>;
  // The skip button is created on an object of its own and pressed directly, while the finish
  // line's press goes through the one already in the scene.
  const Press skipButton = [](eng::Scene& s) { s.Create("next level").Add<dropline::SkipLevelButton>().Press(); };
  const Press finishButton = [](eng::Scene& s) { FindBehaviour<dropline::FinishLine>(s)->Press(); };
  struct Case {
    const char* name;
    Press press;
    bool knockedOut;
  };
  const Case cases[] = {{"skip button, open race", skipButton, false},
                        {"finish line's button, open race", finishButton, false},
                        {"skip button, after a knock-out", skipButton, true},
                        {"finish line's button, after a knock-out", finishButton, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the first menu switched off in the store, the countdown runs without anyone confirming
    // a name.
    RaceHost race([](eng::PrefsStore& p) { p.SetInt(keys::kShowFirstMenu, 0); });
    dropline::RaceState& r = dropline::Race(race.game());
    race.RunFor(5);  // past GO
    // The open-race cases mean nothing if the race was decided before the press.
    ASSERT_FALSE(r.Decided());
    if (c.knockedOut) {
      r.KnockOut(dropline::As<dropline::FinishLine>());
      // Half a second passes so that the press meets a loss that is already under way, not one
      // from the same frame.
      race.RunFor(0.5);
    }
    c.press(race.scene());
    LevelDirector& d = *FindBehaviour<LevelDirector>(race.scene());
    // Waits for the director to store the progress, up to 300 frames, instead of assuming a fixed
    // delay for the win flow.
    for (int i = 0; i < 60 * 5 && !d.Advanced(); ++i) race.Frames(1);
    ASSERT_TRUE(d.Advanced()) << "the win menu opens";
    EXPECT_TRUE(d.results.winMenu->ActiveSelf());
    // For the knock-out cases this shows that the press replaces the loss with a win.
    EXPECT_FALSE(r.Lost());
    const eng::PrefsStore& prefs = *race.host->prefs;
    EXPECT_EQ(prefs.GetInt(keys::kStage, 0), 2);
    const std::vector<std::string>& names = d.seasons[0].levelNames;
    // The empty store starts at season 0, so the drawn level has to be one of that season's names.
    // Checked before the hash, which would otherwise be compared for a meaningless name.
    ASSERT_NE(std::find(names.begin(), names.end(), d.DrawnLevelName()), names.end());
    EXPECT_EQ(prefs.GetInt(keys::kLastLevel, 0), dropline::LevelNameHash(std::string_view{d.DrawnLevelName()}));
    // The fallback of -1 tells a stored 0 from a missing key. The value is 0 because no level was
    // played before this one.
    EXPECT_EQ(prefs.GetInt(keys::kLevelBefore, -1), 0);
    EXPECT_EQ(prefs.GetInt(keys::kShowFirstMenu, -1), 0);

    // Continue: the next race is stage 2 of the same season.
    const int loads = race.game().SceneLoads();
    d.Continue();
    race.RunFor(1);
    ASSERT_EQ(race.game().SceneLoads(), loads + 1);
    EXPECT_EQ(FindBehaviour<LevelDirector>(race.scene())->Stage(), 2);
  }
}

TEST(RaceScene, StalledPlayerIsKnockedOutByTheRivals) {
  RaceHost race;
  dropline::Bot bot(dropline::BotKind::Idle, "Idle", 1);
  const int loads = race.game().SceneLoads();
  dropline::RaceState& r = dropline::Race(race.game());
  bool lost = false, menuUp = false;
  // Counted from the current game time, so the player climbs normally until then.
  const double stallFrom = race.game().Time() + 6;  // after GO
  // Ends at the reload after the loss, or after 9,000 frames if the race is never decided.
  for (int i = 0; i < 60 * 150 && race.game().SceneLoads() == loads; ++i) {
    bot.BeforeFrame(race.game());
    // The player's climber stops on the wall, so only the rivals can decide the race.
    if (race.game().Time() > stallFrom && r.Runners()[0])
      if (auto* t = r.Runners()[0]->Get<dropline::PlayerController>()) t->SetEnabled(false);
    race.game().Frame(content_test::kDt);
    // Leaves before the state is read, since after the load it would describe the next race.
    if (race.game().SceneLoads() != loads) break;
    // Both results are latched, because the reload that ends the loop also ends the lost race they
    // came from.
    lost = lost || r.Lost();
    if (r.Lost()) menuUp = menuUp || FindBehaviour<LevelDirector>(race.scene())->results.loseMenu->ActiveSelf();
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
  // Stops at the first decision, so a loss ends the test early and fails the expectation on won.
  for (int i = 0; i < 60 * 150 && !won && !lost; ++i) {
    bot.BeforeFrame(race.game());
    race.game().Frame(content_test::kDt);
    won = r.Qualified();
    lost = r.Lost();
  }
  EXPECT_TRUE(won);
  // Climbers move down the wall, so a lower y is further along. The winner may be at most 2 units
  // above the finish height, which rules out a win given far up the wall.
  EXPECT_TRUE(r.Runners()[0] && r.Runners()[0]->transform().Position().y < dropline::content::FinishWorldHeight() + 2);
}

// Rivals are named at the director's creation, before the HUD has read the player's stored
// name. In a fresh run no rival may still get that name: not from the stage-1 walk through the
// pool (which passes over it and otherwise keeps its order), nor from the pool fill of a later
// stage that finds a place key missing.
TEST(RaceScene, NoRivalCarriesThePlayersStoredNameInAFreshRun) {
  namespace keys = dropline::keys;
  const auto& pool = dropline::rival_names::kPool;
  const std::string player = "Ryan";  // the pool's last name: walks from three starts reach it
  struct Case {
    const char* name;
    int stage;
    const char* secondPlace;  // the only place key stored
  };
  const Case cases[] = {{"stage 1", 1, nullptr}, {"stage 2 with one place stored", 2, "Scott"}};
  for (const Case& c : cases) {
    // The seed decides where the walk through the pool begins, so many seeds are tried to reach
    // the starts that run into the player's name.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      RaceHost race(
          [&](eng::PrefsStore& p) {
            // The name is stored before the race is built, as it would be from an earlier session.
            p.SetString(keys::kPlayerName, player);
            p.SetInt(keys::kStage, c.stage);
            p.SetInt(keys::kShowFirstMenu, 0);
            if (c.secondPlace) p.SetString(keys::kSecondPlace, c.secondPlace);
          },
          seed);
      race.RunFor(0.6);  // runners spawned, and the player's runner named by the HUD
      dropline::RaceState& r = dropline::Race(race.game());
      ASSERT_TRUE(r.Runners()[0]);
      EXPECT_EQ(r.Runners()[0]->Name(), player);
      std::vector<std::string> rivals;
      // Slot 0 is the player. Empty and inactive slots are left out, because a later stage has
      // fewer rivals.
      for (size_t slot = 1; slot < r.Runners().size(); ++slot)
        if (r.Runners()[slot] && r.Runners()[slot]->ActiveSelf()) rivals.push_back(r.Runners()[slot]->Name());
      // Three rivals race at stage 1 and two at stage 2; with fewer, the name checks below would
      // prove less than they seem to.
      ASSERT_EQ(rivals.size(), c.stage == 1 ? 3u : 2u);
      for (const std::string& rival : rivals) EXPECT_NE(rival, player);
      if (c.secondPlace) {
        // The stored place must go to the first rival unchanged, so only the other rival's name
        // comes from the pool fill.
        EXPECT_EQ(rivals[0], c.secondPlace);
      }
      // Only stage 1 takes its names in pool order; the fill at later stages makes no such
      // promise.
      if (c.stage != 1) continue;
      // Consecutive pool names, the player's passed over.
      for (size_t k = 0; k + 1 < rivals.size(); ++k) {
        // The position is looked up by name, so the test needs no knowledge of where the walk
        // began.
        auto at = std::find(pool.begin(), pool.end(), rivals[k]);
        ASSERT_NE(at, pool.end());
        size_t p = static_cast<size_t>(at - pool.begin());
        // Repeats the expected step: one name forward, or five back from the last one, and again
        // while it lands on the player's name. In a pool of 20 with the player last, a rival at
        // index 18 leads to 19, which is the player, and then to 14.
        do p = p == pool.size() - 1 ? p - 5 : p + 1;
        while (pool[p] == player);
        EXPECT_EQ(rivals[k + 1], pool[p]);
      }
    }
  }
}

}  // namespace
