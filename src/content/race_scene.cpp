// The race scene (1): the director with every reference set, the HUD, the standings, the menus,
// the camera, the spawn points and their checkpoints, the markers and the effects.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "content/content.h"
#include "content/course.h"
#include "engine/anim/animation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/hud/lose_menu.h"
#include "game/hud/race_hud.h"
#include "game/hud/standings_row.h"
#include "game/level/checkpoints.h"
#include "game/level/level_director.h"
#include "game/presentation/camera_follow.h"
#include "game/presentation/hide_under_menus.h"
#include "game/presentation/looping_clip.h"
#include "game/presentation/race_sounds.h"
#include "game/presentation/spinner.h"
#include "game/presentation/ui_bounce.h"
#include "game/presentation/win_particles.h"
#include "game/shell/shared_store_notice.h"
#include "game/shell/start_needs_name.h"
#include "game/vocabulary.h"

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

// A marker drawn with a mesh made in code, `height` tall.
Object& WorldMarker(eng::Scene& s, const std::string& name, Object* parent, Vec3 position,
                    const Library::MeshAsset& look, float height, eng::Material* material) {
  Object& o = s.Create(name, parent);
  o.transform().SetLocalPosition(position);
  auto& mesh = o.Add<eng::MeshRenderer>();
  mesh.shape = eng::Shape::Mesh;
  mesh.mesh = look.mesh;
  mesh.size = look.size * (height / std::max(look.size.y, 1e-3f));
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
  o.Add<WinParticles>();
  o.SetActive(shown);
  return o;
}

}  // namespace

void BuildRaceScene(eng::Scene& s) {
  eng::Game& game = s.game();
  Library& lib = Build(game);
  Ui ui(s, lib);
  s.DeclareOrder(RaceSceneOrder());

  s.environment.sky = lib.skies[1];
  s.environment.ambient = eng::Color::FromBytes(204, 184, 144, 255);
  // The rivals switch this off too once released; before that they must not meet the player.
  s.Physics().SetLayerCollision(tuning::kPlayerLayer, tuning::kRivalLayer, false);

  // ---- director, spawn points, checkpoints ----
  Object& directorObject = s.Create(names::kDirector);
  LevelDirector& d = directorObject.Add<LevelDirector>();

  std::array<Object*, names::kSlotCount> resp{};
  for (int slot = 0; slot < names::kSlotCount; ++slot) {
    Object& p = s.Create(names::kSpawnPoints[static_cast<size_t>(slot)]);
    p.transform().SetPosition(SpawnPoint(slot));
    resp[static_cast<size_t>(slot)] = &p;
  }

  Object& checkpointObject = s.Create("Checkpoints");
  Checkpoints& checkpoints = checkpointObject.Add<Checkpoints>();
  for (size_t slot = 0; slot < resp.size(); ++slot) {
    d.spawner.spawnPoints[slot] = resp[slot];
    checkpoints.spawnPoints[slot] = resp[slot];
  }
  checkpoints.heights = CheckpointHeights();
  checkpoints.retrySpan = tuning::kRetrySpan;

  // ---- camera: behind the climbers, level with the lanes' centre; it only moves up and down ----
  const Vec3 start = SpawnPoint(0);
  Object& camera = s.Create(names::kMainCamera);
  camera.transform().SetPosition(
      {WallFaceX() - tuning::kCameraDistance, start.y - tuning::kCameraStartBelowSpawn, tuning::kMapPosition.z});
  camera.transform().SetRotation(eng::Quat::Euler(tuning::kCameraPitch, 90, 0));
  camera.Add<eng::Camera>().fieldOfView = tuning::kCameraFieldOfView;
  camera.Add<CameraFollow>().directorObject = &directorObject;
  s.mainCamera.Reset(&camera);

  // ---- world markers and effects ----
  Object& arrow = WorldMarker(s, "Arrow", nullptr, start + Vec3{-1, 2, 0}, lib.arrowMesh, 0.7f, lib.arrow);
  arrow.Add<eng::AnimationController>().states = {"Idle", "Upping"};
  // The crown and the skull stay hidden until the HUD first puts them over a runner.
  Object& crown = WorldMarker(s, "Crown", nullptr, SpawnPoint(1) + Vec3{-1, 1.2f, 0}, lib.crownMesh, 0.5f, lib.crown);
  WorldMarker(s, "CrownGlint", &crown, {0.25f, 0.3f, -0.3f}, lib.glintMesh, 0.28f, lib.glint).Add<Spinner>();
  crown.SetActive(false);
  Object& skull = WorldMarker(s, "Skull", nullptr, SpawnPoint(3) + Vec3{-1, 1.2f, 0}, lib.skullMesh, 0.62f, lib.skull);
  // Its face toward the camera, which looks along +x.
  skull.transform().SetRotation(eng::Quat::Euler(0, 90, 0));
  skull.SetActive(false);

  // The win effects burst where the player's climber lands, at the foot of its lane.
  const Vec3 finishView{RestX() - 0.5f, WorldHeight(0) + 1,
                        LaneWorldZ(tuning::kSlotLane[static_cast<size_t>(names::kPlayerSlot)])};
  Object& fire = Effect(s, "Fire", finishView, eng::EffectKind::Fire, {1, 0.55f, 0.1f, 1}, 3, 60, false);
  Object& confetti =
      Effect(s, "Confetti", finishView + Vec3{0, 4, 0}, eng::EffectKind::Confetti, kWhite, 5, 120, false);
  Effect(s, "Celebration", finishView + Vec3{0, 1, 0}, eng::EffectKind::Celebration, kGold, 4, 80, true);

  // ---- canvas ----
  Object& canvas = ui.Element("Canvas", nullptr, {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  canvas.Add<eng::Canvas>();

  // Progress panel: episode, stage markers, next-episode badge, and the progress slider.
  Object& progress = ui.Picture("ProgressPanel", &canvas, {0, 800}, {1000, 240}, lib.panel).GetObject();
  d.panel.episodeLabel = &ui.Label("Episodes", &progress, {0, 80}, {600, 64}, "EPISODE", 52, true);
  d.panel.episodeStart = &ui.NumberBadge("EpisodeStart", &progress, {-380, -5});
  eng::Image* endBadge = nullptr;
  d.panel.episodeEnd = &ui.NumberBadge("EpisodeEnd", &progress, {380, -5}, &endBadge);
  d.panel.episodeEndBadge = endBadge;
  auto stages = ui.StageMarkers("", &progress, -5);
  for (size_t i = 0; i < stages.size(); ++i) d.panel.stageMarks[i] = stages[i];
  d.panel.stageLabel = &ui.Label("Stages", &progress, {0, -85}, {500, 54}, "STAGE", 44, false, kDim);

  Object& bar = ui.Element("ProgressBar", &canvas, {0, 640}, {760, 28});
  auto& slider = bar.Add<eng::Slider>();
  slider.minValue = FinishWorldHeight() - start.y;  // the finish's height minus the player's at the start
  slider.maxValue = 0;
  d.panel.progressBar = &bar;

  // Standings: four rows in two lines of two, across the top under the progress bar, above the
  // climbers. A row is a container carrying the outline switch, its visible strip, the name
  // label and the flag under the label. The director pins the elimination marker at fixed
  // offsets from rows 2 and 3 (and this scene puts row 4's at the same place), so each container
  // sits off its strip by them. The win menu moves the board to a fixed place and scale; the
  // rows sit off the board's origin so that they come out centred there.
  constexpr Vec2 kGrid{-136.9f, 127};  // centre of the rows on the board
  constexpr float kMarkerX = 105;      // the marker's place on a row container
  constexpr Vec2 kCell{480, 60};
  constexpr float kStripShift = kMarkerX - (kCell.x * 0.5f - 35);  // strip centre from its container
  Object& board = ui.Element("LeaderBoard", &canvas, {-kGrid.x, 525 - kGrid.y}, {0, 0});
  board.SetActive(false);
  const Vec2 cellAt[4] = {{-250, 35}, {250, 35}, {-250, -35}, {250, -35}};
  const float stripLift[4] = {0, 47, 104, 0};
  std::array<Object*, 4> rows{};
  std::array<eng::TextLabel*, 4> rowLabels{};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    const Vec2 c = kGrid + cellAt[i];
    const float lift = stripLift[i];
    Object& row = ui.Element("Row" + n, &board, {c.x - kStripShift, c.y - lift}, kCell);
    eng::Image& strip = ui.Picture("Strip", &row, {kStripShift, lift}, kCell, lib.outlineNpc);
    row.Add<StandingsRow>().outline = &strip;
    // Flag, name, then room for the elimination marker at the right end.
    eng::TextLabel& label =
        ui.Label("Name", &strip.GetObject(), {-5, 0}, {330, 54}, "", 44, false, kWhite, eng::TextAlign::Left);
    ui.Picture("Flag", &label.GetObject(), {-200, 0}, {48, 33}, nullptr);
    rows[static_cast<size_t>(i)] = &row;
    rowLabels[static_cast<size_t>(i)] = &label;
  }
  Object& deathMarker = ui.Picture("DeathSc", rows[3], {kMarkerX, 0}, {44, 44}, lib.skullSprite).GetObject();
  for (size_t i = 0; i < d.spawner.rows.size(); ++i) d.spawner.rows[i] = rows[i + 1];
  d.spawner.eliminationMarker = &deathMarker;
  d.results.standings = &board;
  for (size_t i = 0; i < d.results.placeLabels.size(); ++i) d.results.placeLabels[i] = rowLabels[i];

  // HUD: the centre text and the countdown numerals copied under it.
  // Low on the screen, clear of the climbers and of the countdown numerals above it.
  Object& hud = ui.Element("Hud", &canvas, {0, -450}, {900, 120});
  auto& centre = hud.Add<eng::TextLabel>();
  centre.text = "HOLD TO DROP FASTER";
  centre.font = lib.boldFont;
  centre.fontSize = 50;
  RaceHud& gc = hud.Add<RaceHud>();

  // ---- win menu ----
  eng::Image& shade =
      ui.Picture("OutObject", &canvas, {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight}, nullptr, {0, 0, 0, 0.35f});
  shade.coversScreen = true;
  shade.GetObject().SetActive(false);
  d.results.shade = &shade.GetObject();

  Object& win = ui.Picture("MenuWin", &canvas, {0, 0}, {1000, 1800}, lib.panel).GetObject();
  auto& winClip = win.Add<eng::ClipPlayer>();
  winClip.clip = "slide_in";
  winClip.length = 0.5f;
  ui.Picture("WinCrown", &win, {0, 810}, {130, 130}, lib.crownSprite);
  ui.Label("WinTitle", &win, {0, 700}, {900, 120}, "WELL DONE!", 96, true, kGold);
  d.results.winEpisodeLabel = &ui.Label("EpisodesW", &win, {0, 560}, {700, 70}, "EPISODE", 56, true);
  d.results.winEpisodeStart = &ui.NumberBadge("EpisodeStartW", &win, {-330, 420});
  d.results.winEpisodeEnd = &ui.NumberBadge("EpisodeEndW", &win, {330, 420});
  auto stagesW = ui.StageMarkers("W", &win, 420);
  for (size_t i = 0; i < stagesW.size(); ++i) d.results.winStageMarks[i] = stagesW[i];
  d.results.winStageLabel = &ui.Label("StagesW", &win, {0, 310}, {600, 60}, "STAGE", 44, false, kDim);
  eng::TextLabel& youWon = ui.Label("YouWon", &win, {0, 190}, {900, 90}, "EPISODE COMPLETE!", 64, true, kGold);
  youWon.GetObject().SetActive(false);
  eng::TextLabel& yourPlace = ui.Label("YourPlace", &win, {0, 100}, {700, 70}, "YOUR PLACE", 52, true);
  eng::TextLabel& unlocked = ui.Label("Unlocked", &win, {0, 20}, {900, 70}, "NEW EPISODE UNLOCKED", 44);
  unlocked.GetObject().SetActive(false);
  d.results.episodeComplete = &youWon.GetObject();
  d.results.yourPlace = &yourPlace.GetObject();
  d.results.unlocked = &unlocked.GetObject();
  eng::Ref<LevelDirector> director(&d);
  ui.Button("ContinueButton", &win, {0, -720}, {560, 160}, "Continue", [director] {
    if (LevelDirector* x = director.Get()) x->Continue();
  });
  win.SetActive(false);
  d.results.winMenu = &win;
  d.results.winMenuClip = &winClip;
  d.results.fire = &fire;
  d.results.confetti = &confetti;

  // ---- lose menu: shown from the knock-out on; the director counts down while it is up ----
  Object& lose = ui.Picture("LoseMenu", &canvas, {0, 0}, {1000, 900}, lib.panel).GetObject();
  // The knock-out banner takes the middle; the countdown sits above it, the buttons below; all
  // of it below the standings.
  ui.Label("RetryIn", &lose, {0, 380}, {600, 60}, "NEXT TRY IN", 44, false, kDim);
  eng::Image& ring = ui.Picture("RewardRing", &lose, {0, 200}, {260, 260}, lib.ring, kGold);
  ring.radial = true;
  ring.fillAmount = 1;
  d.results.retryRing = &ring;
  d.results.retryCountdown = &ui.Label("RewardTimer", &ring.GetObject(), {0, 0}, {200, 160}, "5", 110, true);
  ui.Button("RetryButton", &lose, {0, -220}, {560, 160}, "Retry", [director] {
    if (LevelDirector* x = director.Get()) x->Retry();
  });
  Object& giveUp = ui.Button("NOTnowButton", &lose, {0, -370}, {480, 130}, "Give up", [director] {
    if (LevelDirector* x = director.Get()) x->GiveUp();
  });
  giveUp.SetActive(false);
  d.results.giveUpButton = &giveUp;
  lose.SetActive(false);
  d.results.loseMenu = &lose;
  s.Create("LoseFlow").Add<LoseMenu>().menu = &lose;

  // The finish line's banner: created after the menus so it shows over them, since the
  // knock-out banner is put at the canvas centre.
  Object& banner = ui.Element(names::kFinishedBanner, &canvas, {0, 300}, {1000, 130});
  auto& bannerText = banner.Add<eng::TextLabel>();
  bannerText.font = lib.boldFont;
  bannerText.fontSize = 76;
  bannerText.color = kGold;
  auto& bannerClip = banner.Add<eng::ClipPlayer>();
  bannerClip.clip = "pop";
  bannerClip.length = 1.2f;
  banner.SetActive(false);

  // The race's header and a rival's banner make way for the win menu.
  auto& cover = s.Create("MenuCover").Add<HideUnderMenus>();
  cover.menus = {eng::Ref<Object>(&win)};
  cover.hidden = {eng::Ref<Object>(&progress)};
  cover.muted = {eng::Ref<eng::TextLabel>(&bannerText)};

  // ---- first menu: background, name entry, start ----
  Object& first = ui.Element("FirstMenu", &canvas, {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  auto& background = first.Add<eng::Image>();
  background.sprite = lib.backgrounds[0];
  background.coversScreen = true;
  Object& title = ui.Label("Title", &first, {0, 560}, {1000, 200}, "DROPLINE", 150, true).GetObject();
  auto& titleClip = title.Add<eng::ClipPlayer>();
  titleClip.clip = "glow";
  titleClip.length = 2;
  title.Add<LoopingClip>();
  ui.Label("Tagline", &first, {0, 420}, {1000, 120}, "Rappel down the wall. Hold to drop faster.", 44, false, kDim);
  ui.Label("SharedStoreNotice", &first, {0, 300}, {1000, 60}, "progress is being kept by another Dropline window", 36,
           false, kGold)
      .GetObject()
      .Add<SharedStoreNotice>();
  ui.Label("NameCaption", &first, {0, 150}, {700, 60}, "YOUR NAME", 44, true);
  Object& nameField = ui.Picture("NameField", &first, {40, 40}, {620, 110}, lib.panel).GetObject();
  auto& input = nameField.Add<eng::TextInputField>();
  input.maxBytes = kNameFieldMaxBytes;
  eng::Image& mainFlag =
      ui.Picture("MainFlagg", &first, {-330, 40}, {96, 66}, game.assets().Find<eng::Sprite>(PlayerFlagCode()));
  eng::Ref<RaceHud> hudRef(&gc);
  eng::Ref<eng::TextInputField> fieldRef(&input);
  Object& startButton = ui.Button("StartButton", &first, {0, -260}, {560, 170}, "Start", [hudRef, fieldRef] {
    // Checked at the press too: a blank name never starts a race, however the press arrives.
    if (const eng::TextInputField* f = fieldRef.Get(); f && IsBlankName(f->text)) return;
    if (RaceHud* g = hudRef.Get()) g->ConfirmName();
  });
  Object& nameHint = ui.Label("NameHint", &first, {0, -95}, {800, 60}, "Type a name to start", 42, true).GetObject();
  nameHint.SetActive(false);
  auto& needsName = first.Add<StartNeedsName>();
  needsName.nameField = &input;
  needsName.startButton = startButton.Get<eng::Button>();
  needsName.hint = &nameHint;
  auto& bob = startButton.Add<UiBounce>();
  bob.idleTime = 1.5f;
  bob.scaleAmplitude = 1.08f;
  bob.scalePeriod = 1.2f;
  d.firstMenu = &first;
  d.firstMenuBackground = &background;

  // ---- the HUD's references ----
  gc.director = &d;
  gc.firstMenu = &first;
  gc.nameField = &input;
  gc.numerals = lib.numerals;
  gc.arrow = &arrow;
  gc.banner = &banner;
  gc.standings = &board;
  for (size_t i = 0; i < rowLabels.size(); ++i) gc.placeRows[i] = rowLabels[i];
  gc.yourPlace = &yourPlace;
  gc.crown = &crown;
  gc.skull = &skull;
  gc.playerOutline = lib.outlinePlayer;
  gc.rivalOutline = lib.outlineNpc;
  gc.playerFlag = &mainFlag;
  gc.boldFont = lib.boldFont;
  gc.normalFont = lib.normalFont;

  auto& sounds = directorObject.Add<RaceSounds>();
  sounds.hud = &gc;
  sounds.director = &d;

  // ---- the director's content references ----
  d.backgrounds = lib.backgrounds;
  for (size_t n = 0; n < d.seasons.size(); ++n) {
    LevelDirector::SeasonContent& season = d.seasons[n];
    season.levelNames = lib.levelNames[n];
    season.map = lib.maps[n];
    season.calmCells = lib.cells[n][0];
    season.busyCells = lib.cells[n][1];
  }
  d.theme.skies = lib.skies;
  d.theme.obstacle = lib.obstacle;
  d.theme.corner = lib.corner;
  d.theme.ledge = lib.ledge;
  d.theme.playerRope = lib.ropePlayer;
  d.theme.wall = lib.mat1;
  d.theme.terrain = lib.mat2;
  d.theme.laneLines = lib.mat3;
  d.theme.courseTextures = lib.courseTextures;
  d.spawner.templates = {lib.player, lib.rivals[0], lib.rivals[1], lib.rivals[2]};
}

}  // namespace dropline::content
