/*
 * Prepares a race scene that tests can load and step frame by frame. The constructor does the
 * lasting work once: it names the textures and sprites and fills the template scene with maps,
 * cells and runners. It then registers a builder that runs at each load of scene 1, creates the
 * camera, director, menus and spawn points anew, and wires the director's fields to them and to
 * the lasting templates and materials. So director and hud change with a load while the templates
 * stay, and configure comes last so that a test can override the wiring.
 */
#include "game/level/level_scene.h"

#include "engine/anim/animation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/level/segment_weight.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_controller.h"

namespace dropline::level_test {

// A const at namespace scope has internal linkage by default; the extern declaration in the header
// is what lets other test files link to this array. Keep the order, since a test may map a drawn
// index to a name.
const std::array<const char*, 20> kPool{"Bill",    "Rafael", "Cameron", "Anton",   "Cynthia", "Kathryn", "Harrison",
                                        "Anabel",  "Jade",   "Avery",   "Kendal",  "Rishi",   "Kristen", "Acevedo",
                                        "Shepard", "Romero", "Hopkins", "Kaufman", "Scott",   "Ryan"};

namespace {

eng::Object& Runner(eng::Scene& templates, const std::string& name, bool player) {
  eng::Object& o = templates.Create(name);
  // Controllers stay off: these tests drive the runners' flags by hand.
  if (player) o.Add<PlayerController>().SetEnabled(false);
  else o.Add<RivalController>().SetEnabled(false);
  auto& body = o.Add<eng::Rigidbody>();
  // With the controller off and no gravity, neither steering nor falling moves a runner until a
  // test or the code under test changes that.
  body.SetUseGravity(false);
  return o;
}

}  // namespace

LevelScene::LevelScene() {
  for (size_t i = 0; i < textures.size(); ++i) textures[i].name = "tex" + std::to_string(i);
  for (size_t i = 0; i < sprites.size(); ++i) sprites[i].name = "bg" + std::to_string(i);
  // Set here and not in the builder, so a texture that a race puts on mat1 is not undone by the
  // next load's wiring.
  mat1.mainTexture = &sceneTexture;

  eng::Scene& t = game.templates();
  // Array indices count from 0 and names from 1: n = 1 makes Map2, cell2_0, cell2_1 and the levels
  // S2-Alpha, S2-Bravo and S2-Charlie, all kept at index 1.
  for (int n = 0; n < 5; ++n) {
    eng::Object& map = t.Create("Map" + std::to_string(n + 1));
    t.Create("finish", &map).transform().SetLocalPosition({0, 5, 0});
    for (const char* wall : {"PlayerLeft", "Npc1Left", "Npc2Left", "Npc3Left"}) t.Create(wall, &map);
    maps[static_cast<size_t>(n)] = &map;
    for (int k = 0; k < 2; ++k) {
      eng::Object& cell = t.Create("cell" + std::to_string(n + 1) + "_" + std::to_string(k));
      cell.Add<SegmentWeight>();
      // Each list holds a single cell, so whichever entry is drawn from it, the list that was used
      // can be told from the cell's name.
      cells[static_cast<size_t>(n)][static_cast<size_t>(k)] = {&cell};
    }
    const std::string s = "S" + std::to_string(n + 1) + "-";
    levelNames[static_cast<size_t>(n)] = {s + "Alpha", s + "Bravo", s + "Charlie"};
  }
  playerTemplate = &Runner(t, "Player", true);
  for (int k = 0; k < 3; ++k) rivalTemplates[static_cast<size_t>(k)] = &Runner(t, "Npc" + std::to_string(k + 1), false);

  // The builder captures this and is kept by game, so the LevelScene must stay at its address; the
  // deleted copy operations ensure that.
  game.SetSceneBuilder(1, [this](eng::Scene& s) {
    auto label = [&](const std::string& name, const std::string& text, eng::Object* parent = nullptr) {
      eng::Object& o = s.Create(name, parent);
      o.Add<eng::TextLabel>().text = text;
      return o.Get<eng::TextLabel>();
    };
    auto object = [&](const std::string& name, bool shown, eng::Object* parent = nullptr) {
      eng::Object& o = s.Create(name, parent);
      o.SetActive(shown);
      return &o;
    };

    eng::Object& cam = s.Create("Main Camera");
    cam.Add<eng::Camera>();
    cam.transform().SetPosition(kCamera);
    s.mainCamera.Reset(&cam);

    eng::Object& host = s.Create("Director");
    LevelDirector& d = host.Add<LevelDirector>();
    // Refreshed on each build. A pointer that a test took from director or hud before a reload
    // belongs to the earlier scene and must be fetched again.
    director = &d;

    hud = object("Hud", true);
    d.panel.episodeLabel = label("Episodes", "Episode", hud);
    d.panel.stageLabel = label("Stages", "Stage", hud);
    d.panel.episodeStart = label("EpisodeStart", "", hud);
    d.panel.episodeEnd = label("EpisodeEnd", "", hud);
    eng::Object& badge = s.Create("EpisodeEndImage", hud);
    d.panel.episodeEndBadge = &badge.Add<eng::Image>();
    d.panel.stageMarks[0] = object("Stage1", true, hud);
    d.panel.stageMarks[1] = object("Stage2", true, hud);
    d.panel.stageMarks[2] = object("Stage3", true, hud);
    d.firstMenu = object("FirstMenu", true, hud);
    eng::Object& bg = s.Create("BackGround", d.firstMenu.Get());
    d.firstMenuBackground = &bg.Add<eng::Image>();
    // Deliberately none of the six sprites in backgrounds, so a test can tell a background that
    // was replaced from one left as built.
    d.firstMenuBackground->sprite = &sceneSprite;
    d.backgrounds[0] = &sprites[0];
    d.backgrounds[1] = &sprites[1];
    d.backgrounds[2] = &sprites[2];
    d.backgrounds[3] = &sprites[3];
    d.backgrounds[4] = &sprites[4];
    d.backgrounds[5] = &sprites[5];
    d.panel.progressBar = object("ProgressBar", true, hud);
    auto& slider = d.panel.progressBar->Add<eng::Slider>();
    slider.minValue = -1000;
    slider.maxValue = 1000;

    // Names, map and cells of a season share one index. A mismatch would pair, say, the S2 levels
    // with Map3 and make tests that infer the season from a name misleading.
    d.seasons[0].levelNames = levelNames[0];
    d.seasons[1].levelNames = levelNames[1];
    d.seasons[2].levelNames = levelNames[2];
    d.seasons[3].levelNames = levelNames[3];
    d.seasons[4].levelNames = levelNames[4];
    d.seasons[0].map = maps[0];
    d.seasons[1].map = maps[1];
    d.seasons[2].map = maps[2];
    d.seasons[3].map = maps[3];
    d.seasons[4].map = maps[4];
    // The second index picks the kind of cell: 0 is calm and 1 is busy, so cell3_1 is the busy
    // cell of the third season.
    d.seasons[0].calmCells = cells[0][0], d.seasons[0].busyCells = cells[0][1];
    d.seasons[1].calmCells = cells[1][0], d.seasons[1].busyCells = cells[1][1];
    d.seasons[2].calmCells = cells[2][0], d.seasons[2].busyCells = cells[2][1];
    d.seasons[3].calmCells = cells[3][0], d.seasons[3].busyCells = cells[3][1];
    d.seasons[4].calmCells = cells[4][0], d.seasons[4].busyCells = cells[4][1];
    // The theme gets addresses of LevelScene members, not scene objects, so a test can inspect the
    // same materials before and after a load.
    d.theme.skies[0] = &sky1, d.theme.skies[1] = &sky2, d.theme.skies[2] = &sky3;
    d.theme.obstacle = &obstacle, d.theme.corner = &corner, d.theme.ledge = &ledge, d.theme.playerRope = &rope;
    d.theme.wall = &mat1, d.theme.terrain = &mat2, d.theme.laneLines = &mat3;
    d.theme.courseTextures[0] = &textures[0], d.theme.courseTextures[1] = &textures[1],
    d.theme.courseTextures[2] = &textures[2];
    d.theme.courseTextures[3] = &textures[3], d.theme.courseTextures[4] = &textures[4],
    d.theme.courseTextures[5] = &textures[5];

    // Slot 0 is the player and slots 1 to 3 are the rivals, in templates and spawnPoints alike.
    // The rival arrays have no player entry, so slot 2 takes rivalTemplates[1], which is Npc2, and
    // kRespNpc[1], which is x = 2.
    d.spawner.templates[0] = playerTemplate;
    d.spawner.templates[1] = rivalTemplates[0], d.spawner.templates[2] = rivalTemplates[1],
    d.spawner.templates[3] = rivalTemplates[2];
    d.spawner.spawnPoints[0] = object("RespPlayer", true);
    d.spawner.spawnPoints[0]->transform().SetPosition(kRespPlayer);
    d.spawner.spawnPoints[1] = object("RespNpc1", true);
    d.spawner.spawnPoints[2] = object("RespNpc2", true);
    d.spawner.spawnPoints[3] = object("RespNpc3", true);
    d.spawner.spawnPoints[1]->transform().SetPosition(kRespNpc[0]);
    d.spawner.spawnPoints[2]->transform().SetPosition(kRespNpc[1]);
    d.spawner.spawnPoints[3]->transform().SetPosition(kRespNpc[2]);

    // Standings: four rows, the labels of rows 1 to 3 carry runner names.
    d.results.standings = object("LeaderBoard", true, hud);
    // The first row is not handed to the spawner: its rows start at second place, so rows[k] is
    // the row of place k + 2.
    eng::Object* row1 = object("FirstPlaceObj", true, d.results.standings.Get());
    d.spawner.rows[0] = object("SecondPlaceObj", true, d.results.standings.Get());
    d.spawner.rows[1] = object("ThirdPlaceObj", true, d.results.standings.Get());
    d.spawner.rows[2] = object("FourthPlaceObj", true, d.results.standings.Get());
    d.results.placeLabels[0] = label("FirstPl", "", row1);
    d.results.placeLabels[1] = label("SecondPl", "", d.spawner.rows[0].Get());
    d.results.placeLabels[2] = label("ThirPl", "", d.spawner.rows[1].Get());
    // The marker starts as a child of the board, not of a row, and its start position is local to
    // that parent.
    d.spawner.eliminationMarker = object("DeathSc", true, d.results.standings.Get());
    d.spawner.eliminationMarker->transform().SetLocalPosition(kMarkerStart);

    d.results.winMenu = object("MenuWin", false, hud);
    d.results.winMenuClip = &d.results.winMenu->Add<eng::ClipPlayer>();
    d.results.winStageLabel = label("StagesW", "Stage", d.results.winMenu.Get());
    d.results.winEpisodeLabel = label("EpisodesW", "Episode", d.results.winMenu.Get());
    d.results.winEpisodeStart = label("EpisodeStartW", "", d.results.winMenu.Get());
    d.results.winEpisodeEnd = label("EpisodeEndW", "", d.results.winMenu.Get());
    // A half grey that differs from plain black or white, so a change of colour on a win shows up.
    d.results.winEpisodeEnd->color = {0.5f, 0.5f, 0.5f, 1};
    // The marks start in mixed states, the first hidden and the other two shown, so a test does
    // not pass merely because they all began alike.
    d.results.winStageMarks[0] = object("Stage1W", false, d.results.winMenu.Get());
    d.results.winStageMarks[1] = object("Stage2W", true, d.results.winMenu.Get());
    d.results.winStageMarks[2] = object("Stage3W", true, d.results.winMenu.Get());
    d.results.episodeComplete = object("YouWon", false, d.results.winMenu.Get());
    d.results.yourPlace = object("YourPlace", true, d.results.winMenu.Get());
    d.results.unlocked = object("Unlocked", false, d.results.winMenu.Get());
    d.results.shade = object("OutObject", false, hud);
    // Fire and confetti have no parent, so hiding the hud or a menu does not hide them with it.
    d.results.fire = object("Fire", false);
    d.results.confetti = object("Confetti", false);

    d.results.loseMenu = object("LoseMenu", false, hud);
    d.results.retryCountdown = label("RewardTimerForEnd", "5", d.results.loseMenu.Get());
    eng::Object& ring = s.Create("RewardRing", d.results.loseMenu.Get());
    d.results.retryRing = &ring.Add<eng::Image>();
    d.results.giveUpButton = object("NOTnowButton", false, d.results.loseMenu.Get());

    // Runs once per load, after all fields are wired, so it can replace or clear any of them.
    // Assign it before Load(), or it takes effect only from the next load.
    if (configure) configure(d, s);
  });
}

int LevelScene::CountNamed(const std::string& name) {
  int n = 0;
  // Destroyed objects can still be in the list, so they are skipped; hidden ones are counted.
  for (const auto& o : scene().Objects())
    if (!o->Destroyed() && o->Name() == name) ++n;
  return n;
}

// Tries seeds in turn with a throwaway generator, leaving the game's own untouched. Seed 0 is not
// tried, so a result of 0 can only mean that no seed gave want, for example because want lies
// outside the range.
uint64_t SeedWithFirstDraw(int max, int want) {
  for (uint64_t seed = 1; seed < 100000; ++seed) {
    eng::Random probe(seed);
    if (probe.Range(0, max) == want) return seed;
  }
  return 0;
}

}  // namespace dropline::level_test
