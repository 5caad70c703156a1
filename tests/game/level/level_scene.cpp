#include "game/level/level_scene.h"

#include "engine/anim/animation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/level/WeightBlock.h"
#include "game/runners/Test.h"
#include "game/runners/TestNPC.h"

namespace dropline::level_test {

const std::array<const char*, 20> kPool{
    "Bill",  "Rafael", "Cameron", "Anton",   "Cynthia", "Kathryn", "Harrison", "Anabel", "Jade", "Avery",
    "Kendal", "Rishi", "Kristen", "Acevedo", "Shepard", "Romero",  "Hopkins",  "Kaufman", "Scott", "Ryan"};

namespace {

eng::Object& Runner(eng::Scene& templates, const std::string& name, bool player) {
  eng::Object& o = templates.Create(name);
  // Controllers stay off: these tests drive the runners' flags by hand.
  if (player) o.Add<Test>().SetEnabled(false);
  else o.Add<TestNPC>().SetEnabled(false);
  auto& body = o.Add<eng::Rigidbody>();
  body.SetUseGravity(false);
  return o;
}

}  // namespace

LevelScene::LevelScene() {
  for (size_t i = 0; i < textures.size(); ++i) textures[i].name = "tex" + std::to_string(i);
  for (size_t i = 0; i < sprites.size(); ++i) sprites[i].name = "bg" + std::to_string(i);
  mat1.mainTexture = &sceneTexture;

  eng::Scene& t = game.templates();
  for (int n = 0; n < 5; ++n) {
    eng::Object& map = t.Create("Map" + std::to_string(n + 1));
    t.Create("finish", &map).transform().SetLocalPosition({0, 5, 0});
    for (const char* wall : {"PlayerLeft", "Npc1Left", "Npc2Left", "Npc3Left"}) t.Create(wall, &map);
    maps[static_cast<size_t>(n)] = &map;
    for (int k = 0; k < 2; ++k) {
      eng::Object& cell = t.Create("cell" + std::to_string(n + 1) + "_" + std::to_string(k));
      cell.Add<WeightBlock>();
      cells[static_cast<size_t>(n)][static_cast<size_t>(k)] = {&cell};
    }
    const std::string s = "S" + std::to_string(n + 1) + "-";
    levelNames[static_cast<size_t>(n)] = {s + "Alpha", s + "Bravo", s + "Charlie"};
  }
  playerTemplate = &Runner(t, "Player", true);
  for (int k = 0; k < 3; ++k) rivalTemplates[static_cast<size_t>(k)] = &Runner(t, "Npc" + std::to_string(k + 1), false);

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
    Instantiating& d = host.Add<Instantiating>();
    director = &d;

    hud = object("Hud", true);
    d.Episodes = label("Episodes", "Episode", hud);
    d.Stages = label("Stages", "Stage", hud);
    d.EpisodeStart = label("EpisodeStart", "", hud);
    d.EpisodeEnd = label("EpisodeEnd", "", hud);
    eng::Object& badge = s.Create("EpisodeEndImage", hud);
    d.EpisodeEndImage = &badge.Add<eng::Image>();
    d.Stage1 = object("Stage1", true, hud);
    d.Stage2 = object("Stage2", true, hud);
    d.Stage3 = object("Stage3", true, hud);
    d.FirstMenu = object("FirstMenu", true, hud);
    eng::Object& bg = s.Create("BackGround", d.FirstMenu.Get());
    d.BackGroundTexture = &bg.Add<eng::Image>();
    d.BackGroundTexture->sprite = &sceneSprite;
    d.Sprite1 = &sprites[0];
    d.Sprite2 = &sprites[1];
    d.Sprite3 = &sprites[2];
    d.Sprite4 = &sprites[3];
    d.Sprite5 = &sprites[4];
    d.Sprite6 = &sprites[5];
    d.ObjProgressBar = object("ProgressBar", true, hud);
    auto& slider = d.ObjProgressBar->Add<eng::Slider>();
    slider.minValue = -1000;
    slider.maxValue = 1000;

    d.Season1 = levelNames[0];
    d.Season2 = levelNames[1];
    d.Season3 = levelNames[2];
    d.Season4 = levelNames[3];
    d.Season5 = levelNames[4];
    d.Season1Map = maps[0];
    d.Season2Map = maps[1];
    d.Season3Map = maps[2];
    d.Season4Map = maps[3];
    d.Season5Map = maps[4];
    d.Cells1_0 = cells[0][0], d.Cells1_1 = cells[0][1];
    d.Cells2_0 = cells[1][0], d.Cells2_1 = cells[1][1];
    d.Cells3_0 = cells[2][0], d.Cells3_1 = cells[2][1];
    d.Cells4_0 = cells[3][0], d.Cells4_1 = cells[3][1];
    d.Cells5_0 = cells[4][0], d.Cells5_1 = cells[4][1];
    d.Sky1 = &sky1, d.Sky2 = &sky2, d.Sky3 = &sky3;
    d.GreenMat = &green, d.YielllowMat = &yellow, d.BlueMat = &blue, d.RopePlayer = &rope;
    d.Mat1 = &mat1, d.Mat2 = &mat2, d.Mat3 = &mat3;
    d.Texturka1 = &textures[0], d.Texturka2 = &textures[1], d.Texturka3 = &textures[2];
    d.Texturka4 = &textures[3], d.Texturka5 = &textures[4], d.Texturka6 = &textures[5];

    d.Player = playerTemplate;
    d.Npc1 = rivalTemplates[0], d.Npc2 = rivalTemplates[1], d.Npc3 = rivalTemplates[2];
    d.RespPlayer = object("RespPlayer", true);
    d.RespPlayer->transform().SetPosition(kRespPlayer);
    d.RespNpc1 = object("RespNpc1", true);
    d.RespNpc2 = object("RespNpc2", true);
    d.RespNpc3 = object("RespNpc3", true);
    d.RespNpc1->transform().SetPosition(kRespNpc[0]);
    d.RespNpc2->transform().SetPosition(kRespNpc[1]);
    d.RespNpc3->transform().SetPosition(kRespNpc[2]);

    // Standings: four rows, the labels of rows 1 to 3 carry runner names.
    d.LeaderBoardObj = object("LeaderBoard", true, hud);
    eng::Object* row1 = object("FirstPlaceObj", true, d.LeaderBoardObj.Get());
    d.SecondPlaceObj = object("SecondPlaceObj", true, d.LeaderBoardObj.Get());
    d.ThirdPlaceObj = object("ThirdPlaceObj", true, d.LeaderBoardObj.Get());
    d.FourhtPlaceObj = object("FourthPlaceObj", true, d.LeaderBoardObj.Get());
    d.FirstPl = label("FirstPl", "", row1);
    d.SecondPl = label("SecondPl", "", d.SecondPlaceObj.Get());
    d.ThirPl = label("ThirPl", "", d.ThirdPlaceObj.Get());
    d.DeathSc = object("DeathSc", true, d.LeaderBoardObj.Get());
    d.DeathSc->transform().SetLocalPosition(kMarkerStart);

    d.MenuWin = object("MenuWin", false, hud);
    d.OutAnim = &d.MenuWin->Add<eng::ClipPlayer>();
    d.StagesW = label("StagesW", "Stage", d.MenuWin.Get());
    d.EpisodesW = label("EpisodesW", "Episode", d.MenuWin.Get());
    d.EpisodeStartW = label("EpisodeStartW", "", d.MenuWin.Get());
    d.EpisodeEndW = label("EpisodeEndW", "", d.MenuWin.Get());
    d.EpisodeEndW->color = {0.5f, 0.5f, 0.5f, 1};
    d.Stage1W = object("Stage1W", false, d.MenuWin.Get());
    d.Stage2W = object("Stage2W", true, d.MenuWin.Get());
    d.Stage3W = object("Stage3W", true, d.MenuWin.Get());
    d.YouWon = object("YouWon", false, d.MenuWin.Get());
    d.YourPlace = object("YourPlace", true, d.MenuWin.Get());
    d.Unlocked = object("Unlocked", false, d.MenuWin.Get());
    d.OutObject = object("OutObject", false, hud);
    d.Fire = object("Fire", false);
    d.Confetti = object("Confetti", false);

    d.MeniLose = object("MeniLose", false, hud);
    d.RewardTimerForEnd = label("RewardTimerForEnd", "5", d.MeniLose.Get());
    eng::Object& ring = s.Create("RewardRing", d.MeniLose.Get());
    d.ImageRewardTimer = &ring.Add<eng::Image>();
    d.NOTnowButton = object("NOTnowButton", false, d.MeniLose.Get());

    if (configure) configure(d, s);
  });
}

int LevelScene::CountNamed(const std::string& name) {
  int n = 0;
  for (const auto& o : scene().Objects())
    if (!o->Destroyed() && o->Name() == name) ++n;
  return n;
}

uint64_t SeedWithFirstDraw(int max, int want) {
  for (uint64_t seed = 1; seed < 100000; ++seed) {
    eng::Random probe(seed);
    if (probe.Range(0, max) == want) return seed;
  }
  return 0;
}

}  // namespace dropline::level_test
