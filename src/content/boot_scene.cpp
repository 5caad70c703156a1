// The boot scene (0): starts the analytics stand-in, which opens the race scene once ready.
#include "content/content.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/shell/boot_init.h"
#include "game/shell/delayed_race_load.h"
#include "game/vocabulary.h"

namespace dropline::content {

void BuildBootScene(eng::Scene& s) {
  eng::Game& game = s.game();
  Library& lib = Build(game);
  s.DeclareOrder(BootSceneOrder());
  s.environment.sky = lib.skies[0];

  eng::Object& camera = s.Create(names::kMainCamera);
  camera.Add<eng::Camera>();
  s.mainCamera.Reset(&camera);

  eng::Object& canvas = s.Create("Canvas");
  canvas.Add<eng::Canvas>();
  canvas.Add<eng::UiRect>().size = {eng::kCanvasWidth, eng::kCanvasHeight};
  eng::Object& splash = s.Create("Splash", &canvas);
  splash.Add<eng::UiRect>().size = {eng::kCanvasWidth, eng::kCanvasHeight};
  auto& backdrop = splash.Add<eng::Image>();
  backdrop.sprite = lib.backgrounds[0];
  backdrop.coversScreen = true;
  eng::Object& title = s.Create("Title", &splash);
  title.Add<eng::UiRect>().size = {1000, 200};
  auto& label = title.Add<eng::TextLabel>();
  label.text = "DROPLINE";
  label.font = lib.boldFont;
  label.fontSize = 150;

  // Without an SDK to report ready, the race opens after half a second instead.
  eng::Object& boot = s.Create("Boot");
  if (game.services().analytics) boot.Add<BootInit>();
  else boot.Add<DelayedRaceLoad>();
}

}  // namespace dropline::content
