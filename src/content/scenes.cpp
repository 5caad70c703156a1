// The content library of a game and the builders of its two scenes.
#include "content/content.h"

namespace dropline::content {

namespace {

// Our own level names, three a season: the win flow draws among the first three.
const std::array<std::vector<std::string>, 5> kLevelNames{{
    {"Granite Gate", "Mossy Drop", "Pebble Run"},
    {"Sunset Slab", "Amber Chute", "Copper Crag"},
    {"Frost Face", "Glacier Line", "Icicle Steps"},
    {"Canyon Echo", "Red Rock Rush", "Dust Devil"},
    {"Storm Spire", "Thunder Wall", "Last Light"},
}};

}  // namespace

Library& Build(eng::Game& game) {
  Library& lib = game.State<Library>();
  if (lib.built) return lib;
  lib.built = true;
  BuildAssets(game, lib);
  BuildRunnerTemplates(game, lib);
  BuildHudTemplates(game, lib);
  BuildCourse(game, lib);
  lib.levelNames = kLevelNames;
  return lib;
}

void Install(eng::Game& game) {
  Build(game);
  game.SetSceneBuilder(kBootScene, BuildBootScene);
  game.SetSceneBuilder(kRaceScene, BuildRaceScene);
}

}  // namespace dropline::content
