#pragma once
// The game's content: what an editor would hold. Assets and templates are built once per game
// into game.assets() and game.templates(); the scene builders wire them into the boot scene (0)
// and the race scene (1).
#include <array>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/vocabulary.h"

namespace dropline::content {

inline constexpr int kBootScene = scenes::kBoot;
inline constexpr int kRaceScene = scenes::kRace;
// Bytes the first menu's name field takes.
inline constexpr size_t kNameFieldMaxBytes = 32;

// Everything the scene builders hand to the behaviours, made once per game.
struct Library {
  bool built = false;

  // ---- materials ----
  std::array<eng::Material*, 3> skies{};
  eng::Material* obstacle = nullptr;  // the season's theme recolours these three
  eng::Material* corner = nullptr;
  eng::Material* ledge = nullptr;
  eng::Material* ropePlayer = nullptr;  // the player's rope to the top
  eng::Material* mat1 = nullptr;        // the wall: its texture changes per race
  eng::Material* mat2 = nullptr;        // the landing mat at the foot of the wall
  eng::Material* mat3 = nullptr;        // lane lines
  eng::Material* ground = nullptr;      // terrain: the same in every race
  eng::Material* ropeDown = nullptr;    // the player's rope to the bottom
  eng::Material* ropeStrap = nullptr;   // the player's harness strap
  eng::Material* rivalRope = nullptr;
  eng::Material* finishLine = nullptr;
  eng::Material* playerBody = nullptr;
  std::array<eng::Material*, 3> rivalBodies{};
  eng::Material* crown = nullptr;
  eng::Material* skull = nullptr;
  eng::Material* arrow = nullptr;
  eng::Material* glint = nullptr;  // the crown's spinning glint

  // ---- meshes made in code, each with the renderer size that holds its extent ----
  struct MeshAsset {
    const eng::Mesh* mesh = nullptr;
    eng::Vec3 size{1, 1, 1};
  };
  MeshAsset hazardBar;  // obstacles: striped, spiked; nothing safe looks like it
  MeshAsset ledgeSlab, cornerSlab;
  MeshAsset crownMesh, skullMesh, arrowMesh, glintMesh;

  // ---- textures and sprites ----
  std::array<eng::Texture*, 6> courseTextures{};  // the wall takes one a race, in turn
  std::array<eng::Sprite*, 6> backgrounds{};      // first-menu backgrounds
  eng::Sprite* outlinePlayer = nullptr;
  eng::Sprite* outlineNpc = nullptr;
  eng::Sprite* badge = nullptr;
  eng::Sprite* crownSprite = nullptr;
  eng::Sprite* skullSprite = nullptr;
  eng::Sprite* ring = nullptr;
  eng::Sprite* stageDone = nullptr;
  eng::Sprite* stageSlot = nullptr;
  eng::Sprite* panel = nullptr;
  eng::Sprite* button = nullptr;
  eng::Font* normalFont = nullptr;
  eng::Font* boldFont = nullptr;

  // ---- templates (in game.templates()) ----
  eng::Object* player = nullptr;
  std::array<eng::Object*, 3> rivals{};
  std::array<eng::Object*, 4> numerals{};  // 3, 2, 1, GO
  std::array<eng::Object*, 5> maps{};      // one a season
  // The calm (0) and busy (1) segment lists of each season.
  std::array<std::array<std::vector<eng::Object*>, 2>, 5> cells{};
  std::vector<eng::Object*> segments;  // every segment template

  std::array<std::vector<std::string>, 5> levelNames{};
};

// Builds the assets and templates of this game once; later calls return the same library.
Library& Build(eng::Game& game);
// Build plus the builders of scenes 0 and 1.
void Install(eng::Game& game);

// The player's own flag: the country of the user's locale when it names one, else a default.
std::string PlayerFlagCode();

void BuildBootScene(eng::Scene& scene);
void BuildRaceScene(eng::Scene& scene);
// The order each scene's behaviours run in (declared by its builder).
eng::BehaviourOrder BootSceneOrder();
eng::BehaviourOrder RaceSceneOrder();

// Parts of Build, in this order.
void BuildAssets(eng::Game& game, Library& lib);
void BuildRunnerTemplates(eng::Game& game, Library& lib);
void BuildHudTemplates(eng::Game& game, Library& lib);
void BuildCourse(eng::Game& game, Library& lib);

}  // namespace dropline::content
