// The race scene (1): the director with every reference set, the HUD, the standings, the menus,
// the camera, the spawn points and their checkpoints, the markers and the effects.
#include <array>
#include <functional>
#include <string>

#include "content/content.h"
#include "content/course.h"
#include "engine/anim/animation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/hud/GameController.h"
#include "game/hud/LoseMenu.h"
#include "game/hud/OutlinePlayer.h"
#include "game/level/Checkpoints.h"
#include "game/level/Instantiating.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/GuiJumper.h"
#include "game/presentation/ParticleController.h"
#include "game/presentation/RotateFlareHolder.h"
#include "game/presentation/cascasca.h"

namespace dropline::content {

namespace {

using eng::Object;
using eng::Vec2;
using eng::Vec3;

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kGold{1, 0.82f, 0.25f, 1};
constexpr eng::Color kDim{0.85f, 0.9f, 1, 1};

// Builds UI elements on the 1080×1920 canvas: local position is the centre relative to the
// parent's centre, y up.
class Ui {
 public:
  Ui(eng::Scene& s, const Library& lib) : s_(s), lib_(lib) {}

  Object& Element(const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
    Object& o = s_.Create(name, parent);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.Add<eng::UiRect>().size = size;
    return o;
  }

  eng::TextLabel& Label(const std::string& name, Object* parent, Vec2 pos, Vec2 size, const std::string& text,
                        float fontSize, bool bold = false, eng::Color color = kWhite,
                        eng::TextAlign align = eng::TextAlign::Center) {
    Object& o = Element(name, parent, pos, size);
    auto& l = o.Add<eng::TextLabel>();
    l.text = text;
    l.fontSize = fontSize;
    l.font = bold ? lib_.boldFont : lib_.normalFont;
    l.color = color;
    l.align = align;
    return l;
  }

  eng::Image& Picture(const std::string& name, Object* parent, Vec2 pos, Vec2 size, eng::Sprite* sprite,
                      eng::Color color = kWhite) {
    Object& o = Element(name, parent, pos, size);
    auto& img = o.Add<eng::Image>();
    img.sprite = sprite;
    img.color = color;
    return img;
  }

  Object& Button(const std::string& name, Object* parent, Vec2 pos, Vec2 size, const std::string& label,
                 std::function<void()> onClick) {
    Object& o = Element(name, parent, pos, size);
    o.Add<eng::Image>().sprite = lib_.button;
    auto& b = o.Add<eng::Button>();
    b.label = label;
    b.onClick = std::move(onClick);
    return o;
  }

  // A badge with a number on it; returns the label.
  eng::TextLabel& NumberBadge(const std::string& name, Object* parent, Vec2 pos, eng::Image** badge = nullptr) {
    eng::Image& img = Picture(name + "Badge", parent, pos, {130, 130}, lib_.badge, {0.25f, 0.35f, 0.55f, 1});
    if (badge) *badge = &img;
    return Label(name, &img.GetObject(), {0, 0}, {130, 130}, "", 64, true);
  }

  // Three stage slots with their done-markers as children; returns the markers.
  std::array<Object*, 3> StageMarkers(const std::string& suffix, Object* parent, float y) {
    std::array<Object*, 3> out{};
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      eng::Image& slot = Picture("StageSlot" + n + suffix, parent, {-110.0f + 110.0f * static_cast<float>(i), y},
                                 {60, 60}, lib_.stageSlot);
      out[static_cast<size_t>(i)] =
          &Picture("Stage" + n + suffix, &slot.GetObject(), {0, 0}, {60, 60}, lib_.stageDone).GetObject();
    }
    return out;
  }

 private:
  eng::Scene& s_;
  const Library& lib_;
};

Object& WorldMarker(eng::Scene& s, const std::string& name, Vec3 position, eng::Shape shape, Vec3 size,
                    eng::Material* material) {
  Object& o = s.Create(name);
  o.transform().SetPosition(position);
  auto& mesh = o.Add<eng::MeshRenderer>();
  mesh.shape = shape;
  mesh.size = size;
  mesh.material = material;
  return o;
}

Object& Effect(eng::Scene& s, const std::string& name, Vec3 position, eng::EffectKind kind, eng::Color color,
               float radius, int particles, bool shown) {
  Object& o = s.Create(name);
  o.transform().SetPosition(position);
  auto& fx = o.Add<eng::ParticleEffect>();
  fx.kind = kind;
  fx.color = color;
  fx.radius = radius;
  fx.particles = particles;
  fx.duration = 3;
  o.Add<ParticleController>();
  o.SetActive(shown);
  return o;
}

}  // namespace

void BuildRaceScene(eng::Scene& s) {
  eng::Game& game = s.game();
  Library& lib = Build(game);
  Ui ui(s, lib);

  s.environment.sky = lib.skies[1];
  s.environment.ambient = eng::Color::FromBytes(204, 184, 144, 255);
  // The rivals switch this off too once released; before that they must not meet the player.
  s.Physics().SetLayerCollision(tuning::kPlayerLayer, tuning::kRivalLayer, false);

  // ---- director, spawn points, checkpoints ----
  Object& directorObject = s.Create("Director");
  Instantiating& d = directorObject.Add<Instantiating>();

  std::array<Object*, 4> resp{};
  const char* respNames[4] = {"RespPlayer", "RespNpc1", "RespNpc2", "RespNpc3"};
  for (int slot = 0; slot < 4; ++slot) {
    Object& p = s.Create(respNames[slot]);
    p.transform().SetPosition(SpawnPoint(slot));
    resp[static_cast<size_t>(slot)] = &p;
  }
  d.RespPlayer = resp[0];
  d.RespNpc1 = resp[1];
  d.RespNpc2 = resp[2];
  d.RespNpc3 = resp[3];

  Object& checkpointObject = s.Create("Checkpoints");
  Checkpoints& checkpoints = checkpointObject.Add<Checkpoints>();
  checkpoints.RespPlayer = resp[0];
  checkpoints.RespNpc1 = resp[1];
  checkpoints.RespNpc2 = resp[2];
  checkpoints.RespNpc3 = resp[3];
  checkpoints.Heights = CheckpointHeights();
  checkpoints.RetrySpan = tuning::kRetrySpan;

  // ---- camera: behind the climbers, level with the lanes' centre; it only moves up and down ----
  const Vec3 start = SpawnPoint(0);
  Object& camera = s.Create("Main Camera");
  camera.transform().SetPosition(
      {WallFaceX() - tuning::kCameraDistance, start.y - tuning::kCameraStartBelowSpawn, tuning::kMapPosition.z});
  camera.transform().SetRotation(eng::Quat::Euler(tuning::kCameraPitch, 90, 0));
  camera.Add<eng::Camera>().fieldOfView = tuning::kCameraFieldOfView;
  camera.Add<CameraFollow>().ObjInstantiating = &directorObject;
  s.mainCamera.Reset(&camera);

  // ---- world markers and effects ----
  Object& arrow = WorldMarker(s, "Arrow", start + Vec3{-1, 2, 0}, eng::Shape::Sphere, {0.45f, 0.45f, 0.45f}, lib.arrow);
  arrow.Add<eng::AnimationController>().states = {"Idle", "Upping"};
  Object& crown = WorldMarker(s, "Crown", SpawnPoint(1) + Vec3{-1, 1.2f, 0}, eng::Shape::Box, {0.5f, 0.3f, 0.5f},
                              lib.crown);
  crown.Add<RotateFlareHolder>();
  Object& skull = WorldMarker(s, "Skull", SpawnPoint(3) + Vec3{-1, 1.2f, 0}, eng::Shape::Sphere, {0.4f, 0.4f, 0.4f},
                              lib.skull);

  // The win effects burst in front of the finish, where the camera comes to rest.
  const Vec3 finishView{WallFaceX() - 4, FinishWorldHeight() + 3, tuning::kMapPosition.z};
  Object& fire = Effect(s, "Fire", finishView, eng::EffectKind::Fire, {1, 0.55f, 0.1f, 1}, 3, 60, false);
  Object& confetti =
      Effect(s, "Confetti", finishView + Vec3{0, 4, 0}, eng::EffectKind::Confetti, kWhite, 5, 120, false);
  Effect(s, "Celebration", finishView + Vec3{0, 1, 0}, eng::EffectKind::Celebration, kGold, 4, 80, true);

  // ---- canvas ----
  Object& canvas = ui.Element("Canvas", nullptr, {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  canvas.Add<eng::Canvas>();

  // Progress panel: episode, stage markers, next-episode badge, and the progress slider.
  Object& progress = ui.Picture("ProgressPanel", &canvas, {0, 800}, {1000, 240}, lib.panel).GetObject();
  d.Episodes = &ui.Label("Episodes", &progress, {0, 80}, {600, 64}, "EPISODE", 52, true);
  d.EpisodeStart = &ui.NumberBadge("EpisodeStart", &progress, {-380, -5});
  eng::Image* endBadge = nullptr;
  d.EpisodeEnd = &ui.NumberBadge("EpisodeEnd", &progress, {380, -5}, &endBadge);
  d.EpisodeEndImage = endBadge;
  auto stages = ui.StageMarkers("", &progress, -5);
  d.Stage1 = stages[0];
  d.Stage2 = stages[1];
  d.Stage3 = stages[2];
  d.Stages = &ui.Label("Stages", &progress, {0, -85}, {500, 54}, "STAGE", 40, false, kDim);

  Object& bar = ui.Element("ProgressBar", &canvas, {0, 640}, {760, 28});
  auto& slider = bar.Add<eng::Slider>();
  slider.minValue = FinishWorldHeight() - start.y;  // the finish's height minus the player's at the start
  slider.maxValue = 0;
  d.ObjProgressBar = &bar;

  // Standings: four rows. A row is a container carrying the outline switch, its visible strip,
  // the name label and the flag under the label. The director pins the elimination marker at
  // fixed offsets from rows 2 and 3, so those rows' containers sit below their strips by them.
  Object& board = ui.Picture("LeaderBoard", &canvas, {-300, 440}, {380, 300}, lib.panel).GetObject();
  board.SetActive(false);
  const float stripY[4] = {105, 35, -35, -105};
  const float stripLift[4] = {0, 47, 104, 0};
  std::array<Object*, 4> rows{};
  std::array<eng::TextLabel*, 4> rowLabels{};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    Object& row = ui.Element("Row" + n, &board, {0, stripY[i] - stripLift[i]}, {340, 60});
    eng::Image& strip = ui.Picture("Strip", &row, {0, stripLift[i]}, {340, 60}, lib.outlineNpc);
    row.Add<OutlinePlayer>().LinePlayer = &strip;
    eng::TextLabel& label = ui.Label("Name", &strip.GetObject(), {20, 0}, {240, 50}, "", 34, false, kWhite,
                                     eng::TextAlign::Left);
    ui.Picture("Flag", &label.GetObject(), {-145, 0}, {48, 33}, nullptr);
    rows[static_cast<size_t>(i)] = &row;
    rowLabels[static_cast<size_t>(i)] = &label;
  }
  Object& deathMarker = ui.Picture("DeathSc", rows[3], {105, 0}, {44, 44}, lib.skullSprite).GetObject();
  d.SecondPlaceObj = rows[1];
  d.ThirdPlaceObj = rows[2];
  d.FourhtPlaceObj = rows[3];
  d.DeathSc = &deathMarker;
  d.LeaderBoardObj = &board;
  d.FirstPl = rowLabels[0];
  d.SecondPl = rowLabels[1];
  d.ThirPl = rowLabels[2];

  // HUD: the centre text and the countdown numerals copied under it.
  Object& hud = ui.Element("Hud", &canvas, {0, -250}, {900, 120});
  auto& centre = hud.Add<eng::TextLabel>();
  centre.text = "HOLD TO DROP FASTER";
  centre.font = lib.boldFont;
  centre.fontSize = 50;
  GameController& gc = hud.Add<GameController>();

  // ---- win menu ----
  eng::Image& shade = ui.Picture("OutObject", &canvas, {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight}, nullptr,
                                 {0, 0, 0, 0.35f});
  shade.GetObject().SetActive(false);
  d.OutObject = &shade.GetObject();

  Object& win = ui.Picture("MenuWin", &canvas, {0, 0}, {1000, 1800}, lib.panel).GetObject();
  auto& winClip = win.Add<eng::ClipPlayer>();
  winClip.clip = "slide_in";
  winClip.length = 0.5f;
  ui.Picture("WinCrown", &win, {0, 810}, {130, 130}, lib.crownSprite);
  ui.Label("WinTitle", &win, {0, 700}, {900, 120}, "WELL DONE!", 96, true, kGold);
  d.EpisodesW = &ui.Label("EpisodesW", &win, {0, 560}, {700, 70}, "EPISODE", 56, true);
  d.EpisodeStartW = &ui.NumberBadge("EpisodeStartW", &win, {-330, 420});
  d.EpisodeEndW = &ui.NumberBadge("EpisodeEndW", &win, {330, 420});
  auto stagesW = ui.StageMarkers("W", &win, 420);
  d.Stage1W = stagesW[0];
  d.Stage2W = stagesW[1];
  d.Stage3W = stagesW[2];
  d.StagesW = &ui.Label("StagesW", &win, {0, 310}, {600, 60}, "STAGE", 44, false, kDim);
  eng::TextLabel& youWon = ui.Label("YouWon", &win, {0, 190}, {900, 90}, "EPISODE COMPLETE!", 64, true, kGold);
  youWon.GetObject().SetActive(false);
  eng::TextLabel& yourPlace = ui.Label("YourPlace", &win, {0, 100}, {700, 70}, "YOUR PLACE", 52, true);
  eng::TextLabel& unlocked = ui.Label("Unlocked", &win, {0, 20}, {900, 70}, "NEW EPISODE UNLOCKED", 44);
  unlocked.GetObject().SetActive(false);
  d.YouWon = &youWon.GetObject();
  d.YourPlace = &yourPlace.GetObject();
  d.Unlocked = &unlocked.GetObject();
  eng::Ref<Instantiating> director(&d);
  ui.Button("ContinueButton", &win, {0, -720}, {560, 160}, "Continue", [director] {
    if (Instantiating* x = director.Get()) x->InterstishialWin();
  });
  win.SetActive(false);
  d.MenuWin = &win;
  d.OutAnim = &winClip;
  d.Fire = &fire;
  d.Confetti = &confetti;

  // ---- lose menu: shown from the knock-out on; the director counts down while it is up ----
  Object& lose = ui.Picture("MeniLose", &canvas, {0, 0}, {1000, 1300}, lib.panel).GetObject();
  // The knock-out banner takes the middle; the countdown sits above it, the buttons below.
  ui.Label("RetryIn", &lose, {0, 470}, {600, 60}, "NEXT TRY IN", 44, false, kDim);
  eng::Image& ring = ui.Picture("RewardRing", &lose, {0, 260}, {260, 260}, lib.ring, kGold);
  ring.radial = true;
  ring.fillAmount = 1;
  d.ImageRewardTimer = &ring;
  d.RewardTimerForEnd = &ui.Label("RewardTimer", &ring.GetObject(), {0, 0}, {200, 160}, "5", 110, true);
  ui.Button("RetryButton", &lose, {0, -260}, {560, 160}, "Retry", [director] {
    if (Instantiating* x = director.Get()) x->RestartingWithReward();
  });
  Object& giveUp = ui.Button("NOTnowButton", &lose, {0, -460}, {480, 130}, "Give up", [director] {
    if (Instantiating* x = director.Get()) x->NotNow();
  });
  giveUp.SetActive(false);
  d.NOTnowButton = &giveUp;
  lose.SetActive(false);
  d.MeniLose = &lose;
  s.Create("LoseFlow").Add<LoseMenu>().Menu = &lose;

  // The finish line's banner: created after the menus so it shows over them, since the
  // knock-out banner is put at the canvas centre.
  Object& banner = ui.Element("FINISHED", &canvas, {0, 430}, {1000, 130});
  auto& bannerText = banner.Add<eng::TextLabel>();
  bannerText.font = lib.boldFont;
  bannerText.fontSize = 76;
  bannerText.color = kGold;
  auto& bannerClip = banner.Add<eng::ClipPlayer>();
  bannerClip.clip = "pop";
  bannerClip.length = 1.2f;
  banner.SetActive(false);

  // ---- first menu: background, name entry, start ----
  Object& first = ui.Element("FirstMenu", &canvas, {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  auto& background = first.Add<eng::Image>();
  background.sprite = lib.backgrounds[0];
  Object& title = ui.Label("Title", &first, {0, 560}, {1000, 200}, "DROPLINE", 150, true).GetObject();
  auto& titleClip = title.Add<eng::ClipPlayer>();
  titleClip.clip = "glow";
  titleClip.length = 2;
  title.Add<cascasca>();
  ui.Label("Tagline", &first, {0, 420}, {1000, 70}, "Rappel down the wall. Hold to drop faster.", 40, false, kDim);
  ui.Label("NameCaption", &first, {0, 150}, {700, 60}, "YOUR NAME", 44, true);
  Object& nameField = ui.Picture("NameField", &first, {40, 40}, {620, 110}, lib.panel).GetObject();
  auto& input = nameField.Add<eng::TextInputField>();
  input.maxBytes = 32;
  eng::Image& mainFlag =
      ui.Picture("MainFlagg", &first, {-330, 40}, {96, 66}, game.assets().Find<eng::Sprite>(PlayerFlagCode()));
  eng::Ref<GameController> hudRef(&gc);
  Object& startButton = ui.Button("StartButton", &first, {0, -260}, {560, 170}, "Start", [hudRef] {
    if (GameController* g = hudRef.Get()) g->InputName();
  });
  auto& bob = startButton.Add<GuiJumper>();
  bob.IdleTime = 1.5f;
  bob.ScaleAmplitude = 1.08f;
  bob.ScalePeriod = 1.2f;
  d.FirstMenu = &first;
  d.BackGroundTexture = &background;

  // ---- the HUD's references ----
  gc.ScriptInstantiating = &d;
  gc.FirstMenuObject = &first;
  gc.inputField = &input;
  gc.Number3 = lib.numerals[0];
  gc.Number2 = lib.numerals[1];
  gc.Number1 = lib.numerals[2];
  gc.Go = lib.numerals[3];
  gc.Arrow = &arrow;
  gc.FinishText = &banner;
  gc.LeaderBoardObj = &board;
  gc.FirstPlace = rowLabels[0];
  gc.SecondPlace = rowLabels[1];
  gc.ThirdPlace = rowLabels[2];
  gc.ForthPlace = rowLabels[3];
  gc.YourPlace = &yourPlace;
  gc.Crown = &crown;
  gc.Scull = &skull;
  gc.PlayerSpriteName = lib.outlinePlayer;
  gc.NpcSpriteName = lib.outlineNpc;
  gc.MainFlagg = &mainFlag;
  gc.BoldFont = lib.boldFont;
  gc.NormalFont = lib.normalFont;

  // ---- the director's content references ----
  d.Sprite1 = lib.backgrounds[0];
  d.Sprite2 = lib.backgrounds[1];
  d.Sprite3 = lib.backgrounds[2];
  d.Sprite4 = lib.backgrounds[3];
  d.Sprite5 = lib.backgrounds[4];
  d.Sprite6 = lib.backgrounds[5];
  d.Season1 = lib.levelNames[0];
  d.Season2 = lib.levelNames[1];
  d.Season3 = lib.levelNames[2];
  d.Season4 = lib.levelNames[3];
  d.Season5 = lib.levelNames[4];
  d.Season1Map = lib.maps[0];
  d.Season2Map = lib.maps[1];
  d.Season3Map = lib.maps[2];
  d.Season4Map = lib.maps[3];
  d.Season5Map = lib.maps[4];
  d.Cells1_0 = lib.cells[0][0];
  d.Cells1_1 = lib.cells[0][1];
  d.Cells2_0 = lib.cells[1][0];
  d.Cells2_1 = lib.cells[1][1];
  d.Cells3_0 = lib.cells[2][0];
  d.Cells3_1 = lib.cells[2][1];
  d.Cells4_0 = lib.cells[3][0];
  d.Cells4_1 = lib.cells[3][1];
  d.Cells5_0 = lib.cells[4][0];
  d.Cells5_1 = lib.cells[4][1];
  d.Sky1 = lib.skies[0];
  d.Sky2 = lib.skies[1];
  d.Sky3 = lib.skies[2];
  d.GreenMat = lib.green;
  d.YielllowMat = lib.yellow;
  d.BlueMat = lib.blue;
  d.RopePlayer = lib.ropePlayer;
  d.Mat1 = lib.mat1;
  d.Mat2 = lib.mat2;
  d.Mat3 = lib.mat3;
  d.Texturka1 = lib.courseTextures[0];
  d.Texturka2 = lib.courseTextures[1];
  d.Texturka3 = lib.courseTextures[2];
  d.Texturka4 = lib.courseTextures[3];
  d.Texturka5 = lib.courseTextures[4];
  d.Texturka6 = lib.courseTextures[5];
  d.Player = lib.player;
  d.Npc1 = lib.rivals[0];
  d.Npc2 = lib.rivals[1];
  d.Npc3 = lib.rivals[2];
}

}  // namespace dropline::content
