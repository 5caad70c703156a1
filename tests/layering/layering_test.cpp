// Includes point one way, app -> content -> game -> engine, and each third-party library stays
// in the layer that wraps it; inside game and app their parts keep their order. The checker is
// tried on planted files, then run over src/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layering/include_rules.h"

namespace {

namespace fs = std::filesystem;

// One violation a case expects. Entries are matched by index against the checker's output, which
// runs top to bottom through the text, so list them in ascending line order. A line yields at most
// one violation, because the checker stops at the first rule broken.
struct Expected {
  int line;
  // Must not be null, since it is handed to std::string::find. A short piece such as "Bullet" is
  // enough to match "Bullet stays behind engine/physics". Where an include breaks two rules, name
  // the one tested first: engine including app/render/gl.h reports "belong to app", not "engine
  // must not include app".
  const char* reason;  // found within the reported reason
};

// One planted file: a path and contents that exist only in memory, with the violations they must
// produce.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and use only
  // characters GoogleTest accepts there, which rules out spaces and dashes.
  const char* name;
  // Nothing is opened at this path. Its leading folders choose the rules that apply, and "../"
  // includes are resolved from its folder: from engine/core/game.cpp, "../../content/content.h"
  // becomes content/content.h.
  const char* path;  // under src/
  const char* text;
  // Empty means the text must pass without a single report.
  std::vector<Expected> expected;
};

// Every text opens with a harmless include so that the line numbers are checked too.
const Case kCases[] = {
    {"EngineIncludesGame",
     "engine/core/scene.h",
     "#pragma once\n#include <string>\n#include \"game/race_state.h\"\n",
     {{3, "engine must not include game"}}},
    {"EngineIncludesAppWithBrackets",
     "engine/core/game.cpp",
     "#include <vector>\n#include <app/host/host.h>\n",
     {{2, "engine must not include app"}}},
    {"EngineReachesUpThroughDotDot",
     "engine/core/game.cpp",
     "#include <vector>\n#include \"../../content/content.h\"\n",
     {{2, "engine must not include content"}}},
    {"IndentedDirectiveStillCounts",
     "engine/core/game.cpp",
     "#include <vector>\n  #  include \"game/x.h\"\n",
     {{2, "engine must not include game"}}},
    {"GameIncludesContent",
     "game/level/checkpoints.cpp",
     "#include \"engine/core/scene.h\"\n#include \"content/content.h\"\n",
     {{2, "game must not include content"}}},
    {"GameIncludesApp",
     "game/shell/shell.h",
     "#include \"engine/core/scene.h\"\n#include \"app/host/host.h\"\n",
     {{2, "game must not include app"}}},
    {"ContentIncludesApp",
     "content/race_scene.cpp",
     "#include \"game/race_state.h\"\n#include \"app/sim/sim.h\"\n",
     {{2, "content must not include app"}}},
    {"BulletInGame",
     "game/runners/rope.cpp",
     "#include <cmath>\n#include <btBulletDynamicsCommon.h>\n",
     {{2, "Bullet"}}},
    {"BulletInEngineOutsidePhysics",
     "engine/core/math.h",
     "#include <cmath>\n#include <LinearMath/btVector3.h>\n",
     {{2, "Bullet"}}},
    {"BulletByItsOwnFileName",
     "engine/render/mesh.cpp",
     "#include <cmath>\n#include \"btVector3.h\"\n",
     {{2, "Bullet"}}},
    {"BulletInAppToo",
     "app/sim/sim.cpp",
     "#include <cmath>\n#include <BulletDynamics/Dynamics/btRigidBody.h>\n",
     {{2, "Bullet"}}},
    {"SdlInEngine", "engine/core/input.h", "#include <cstdint>\n#include <SDL.h>\n", {{2, "belong to app"}}},
    {"Sdl2FolderInGame",
     "game/hud/hud.cpp",
     "#include <cstdint>\n#include <SDL2/SDL_keyboard.h>\n",
     {{2, "belong to app"}}},
    {"OpenGlInGame",
     "game/presentation/effects.cpp",
     "#include <cstdint>\n#include <GL/gl.h>\n",
     {{2, "belong to app"}}},
    {"RendererGlHeaderInEngine",
     "engine/render/render.h",
     "#include <cstdint>\n#include \"app/render/gl.h\"\n",
     {{2, "belong to app"}}},
    {"ImguiInContent", "content/hud_template.cpp", "#include <cstdint>\n#include <imgui.h>\n", {{2, "belong to app"}}},
    {"ImguiBackendInContent",
     "content/hud_template.cpp",
     "#include <cstdint>\n#include \"backends/imgui_impl_sdl.h\"\n",
     {{2, "belong to app"}}},
    {"StbInEngine",
     "engine/render/texture.cpp",
     "#include <cstdint>\n#include \"stb_image.h\"\n",
     {{2, "belong to app"}}},
    {"StbNoiseInGame",
     "game/level/season_theme.cpp",
     "#include <cstdint>\n#include \"stb_perlin.h\"\n",
     {{2, "belong to app"}}},
    {"StbImageInContent",
     "content/assets.cpp",
     "#include <cstdint>\n#include <stb/stb_image.h>\n",
     {{2, "belong to app"}}},
    {"EveryBadLineIsReported",
     "engine/core/game.cpp",
     "#include \"game/a.h\"\n#include <vector>\n#include <SDL.h>\n#include \"engine/core/b.h\"\n#include \"app/c.h\"\n",
     {{1, "engine must not include game"}, {3, "belong to app"}, {5, "engine must not include app"}}},

    // Inside game: its own files, then runners, level, hud, and presentation and shell apart.
    {"GameRunnersIncludeLevel",
     "game/runners/climber.cpp",
     "#include \"game/race_state.h\"\n#include \"game/level/level_director.h\"\n",
     {{2, "game/runners must not include game/level"}}},
    {"GameLevelIncludesHud",
     "game/level/race_results.cpp",
     "#include \"game/runners/climber.h\"\n#include \"game/hud/finish_line.h\"\n",
     {{2, "game/level must not include game/hud"}}},
    {"GameHudIncludesPresentationAndShell",
     "game/hud/race_hud.h",
     "#include \"game/level/level_director.h\"\n#include \"game/presentation/hit_feedback.h\"\n"
     "#include \"game/shell/app_version.h\"\n",
     {{2, "game/hud must not include game/presentation"}, {3, "game/hud must not include game/shell"}}},
    {"GamePresentationAndShellStayApart",
     "game/presentation/hit_feedback.cpp",
     "#include \"game/hud/finish_line.h\"\n#include \"game/shell/start_needs_name.h\"\n",
     {{2, "game/presentation must not include game/shell"}}},
    {"GameShellAndPresentationStayApart",
     "game/shell/first_menu.cpp",
     "#include \"game/hud/finish_line.h\"\n#include \"game/presentation/hold_feedback.h\"\n",
     {{2, "game/shell must not include game/presentation"}}},
    {"GameOwnFilesAreTheBottom",
     "game/race_state.h",
     "#include \"game/vocabulary.h\"\n#include \"game/runners/climber.h\"\n",
     {{2, "the files directly in game must not include game/runners"}}},
    {"GameUpTheOrderThroughDotDot",
     "game/runners/rope.cpp",
     "#include \"climber.h\"\n#include \"../hud/finish_line.h\"\n",
     {{2, "game/runners must not include game/hud"}}},
    // Inside app: the headless parts need nothing of the window; only the adapters include them.
    {"SimIncludesThePlatform",
     "app/sim/bot.cpp",
     "#include \"app/sim/bot.h\"\n#include \"app/platform/window.h\"\n",
     {{2, "app/sim must not include app/platform"}}},
    {"FrameIncludesThePlatform",
     "app/frame/window_frame.cpp",
     "#include \"app/render/renderer.h\"\n#include \"app/platform/sdl_window.h\"\n",
     {{2, "app/frame must not include app/platform"}}},
    {"HeadlessPartsTakeNoWindowLibrary",
     "app/cli/cli.cpp",
     "#include <string>\n#include <SDL.h>\n#include \"imgui.h\"\n#include \"app/render/gl.h\"\n#include "
     "<stb/stb_image.h>\n",
     {{2, "app/cli builds without SDL"},
      {3, "app/cli builds without"},
      {4, "app/cli builds without"},
      {5, "app/cli builds without"}}},
    {"HeadlessPartsIncludeNoWindowPart",
     "app/session/play_session.cpp",
     "#include \"app/host/host.h\"\n#include \"app/render/pose.h\"\n#include \"app/ui/ui_hit.h\"\n"
     "#include \"app/frame/frame_stats.h\"\n#include \"app/audio/audio_device.h\"\n",
     {{2, "app/session must not include app/render"},
      {3, "app/session must not include app/ui"},
      {4, "app/session must not include app/frame"},
      {5, "app/session must not include the audio device"}}},
    {"DrawingKnowsNoFrame",
     "app/render/renderer.cpp",
     "#include \"app/ui/layout.h\"\n#include \"app/frame/window_frame.h\"\n",
     {{2, "app/render must not include app/frame"}}},
    {"HostKnowsNoSimulator",
     "app/host/host.cpp",
     "#include \"app/host/quit.h\"\n#include \"app/sim/bot.h\"\n#include \"app/session/play_session.h\"\n",
     {{2, "app/host must not include app/sim"}, {3, "app/host must not include app/session"}}},

    {"PhysicsWrapsBullet",
     "engine/physics/physics_world.cpp",
     "#include \"engine/physics/physics_world.h\"\n#include <btBulletDynamicsCommon.h>\n"
     "#include <BulletCollision/CollisionShapes/btBoxShape.h>\n#include <LinearMath/btVector3.h>\n",
     {}},
    {"AppIncludesEveryLayerAndTheWindowLibraries",
     "app/render/renderer.cpp",
     "#include \"engine/core/scene.h\"\n#include \"game/race_state.h\"\n#include \"content/content.h\"\n"
     "#include \"app/render/gl.h\"\n#include <SDL.h>\n#include <SDL2/SDL_video.h>\n#include <GL/gl.h>\n"
     "#include \"imgui.h\"\n#include \"backends/imgui_impl_opengl3.h\"\n#include \"stb_image_write.h\"\n",
     {}},
    {"ContentMakesTexturesWithStbNoise", "content/wall_textures.cpp", "#include \"stb_perlin.h\"\n", {}},
    {"LayersIncludeDownward",
     "content/race_scene.cpp",
     "#include \"content/content.h\"\n#include \"game/level/checkpoints.h\"\n#include \"engine/core/scene.h\"\n",
     {}},
    {"SameFolderByBareName",
     "engine/physics/physics_world.h",
     "#include \"physics.h\"\n#include \"../core/math.h\"\n",
     {}},
    {"CommentedOutInclude",
     "engine/core/scene.h",
     "#include <string>\n// #include \"game/x.h\"\n/* #include <SDL.h> */\n",
     {}},
    {"GamePartsIncludeDownward",
     "game/presentation/effects.cpp",
     "#include \"effects.h\"\n#include \"game/presentation/hold_feedback.h\"\n#include \"game/hud/finish_line.h\"\n"
     "#include \"game/level/level_director.h\"\n#include \"game/runners/climber.h\"\n"
     "#include \"game/vocabulary.h\"\n#include \"../level/season_theme.h\"\n",
     {}},
    {"AdaptersIncludeEveryPart",
     "app/platform/window_desktop.cpp",
     "#include <SDL.h>\n#include \"app/frame/window_frame.h\"\n#include \"app/render/gl.h\"\n"
     "#include \"app/ui/layout.h\"\n#include \"app/sim/bot.h\"\n#include \"app/cli/cli.h\"\n"
     "#include \"app/platform/sdl_window.h\"\n#include \"stb_image_write.h\"\n",
     {}},
    {"MainTiesTheCommandsToTheWindow",
     "app/main.cpp",
     "#include \"app/cli/cli.h\"\n#include \"app/sim/sim.h\"\n#include \"app/platform/window.h\"\n",
     {}},
    {"TheSimulatorPlaysOnTheHostForTheCommandLine",
     "app/sim/sim.cpp",
     "#include \"app/sim/sim.h\"\n#include \"app/cli/cli.h\"\n#include \"app/host/host.h\"\n",
     {}},
    {"OurOwnHeadersThatOnlyLookLikeALibrary",
     "game/presentation/effects.cpp",
     "#include \"engine/render/glow.h\"\n#include \"game/hud/btn_row.h\"\n#include \"game/hud/sdl_names.h\"\n",
     {}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case. Without it a failing parameter would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const Case& c, std::ostream* os) { *os << c.path; }

// Holds no state. It only carries the parameter type, so that every row of the table runs and
// fails as a test of its own.
class PlantedInclude : public testing::TestWithParam<Case> {};

TEST_P(PlantedInclude, IsReportedOnItsLineOrNotAtAll) {
  const Case& c = GetParam();
  const std::vector<layering::Violation> got = layering::CheckIncludes(c.path, c.text);
  // Has to be an ASSERT: the loop below runs to got.size() but also indexes c.expected, so a
  // surplus report would read past the end of that vector. It also catches reports that are
  // missing, which the loop alone would pass over.
  ASSERT_EQ(got.size(), c.expected.size()) << c.path << ":\n" << c.text;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].line, c.expected[i].line) << got[i].include;
    // Searches for the expected text inside the reason, so rewording the rest of a message in the
    // checker doesn't break the table.
    EXPECT_NE(got[i].reason.find(c.expected[i].reason), std::string::npos)
        << "line " << got[i].line << ": " << got[i].reason;
  }
}

// The lambda names each test after its row instead of its index, giving
// Layering/PlantedInclude.IsReportedOnItsLineOrNotAtAll/EngineIncludesGame, which can be picked
// out with a test filter.
INSTANTIATE_TEST_SUITE_P(Layering, PlantedInclude, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The table above compares only line and reason, so the include field is pinned down here: the
// text between the brackets, without the brackets themselves.
TEST(Layering, ViolationNamesTheIncludeAsWritten) {
  const auto got = layering::CheckIncludes("game/level/a.cpp", "#include <content/course_maps.h>\n");
  // Stops the test before got[0] is read from an empty vector.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].include, "content/course_maps.h");
}

// The tree to check: $DROPLINE_SOURCE_DIR when set (a scratch copy), else this checkout.
fs::path SourceRoot() {
  // getenv gives null for an unset variable, and the *env test makes a variable set to nothing
  // count as unset too. A relative value is resolved against the directory the test runs in.
  if (const char* env = std::getenv("DROPLINE_SOURCE_DIR"); env && *env) return env;
  // Here the name is a macro that the build has to define as something a path can be made from.
  // The quoted spelling above is a plain string, which the preprocessor leaves alone.
  return DROPLINE_SOURCE_DIR;
}

TEST(Layering, SourceTreeIncludesOnlyDownward) {
  const fs::path src = SourceRoot() / "src";
  // Ends the test here with the path in the message; otherwise the directory iterator would throw
  // on a folder that isn't there.
  ASSERT_TRUE(fs::is_directory(src)) << src;
  // Tallies of checked files, keyed by "game" and by "game/level". Looking up an absent key with
  // [] inserts 0, which is what makes the EXPECT_GT checks below fail for a folder with no
  // sources.
  std::map<std::string, int> filesPerLayer, filesPerFolder;
  std::ostringstream report;
  int violations = 0;
  // The order of the walk is unspecified, so files may be reported in a different order from one
  // machine to another. Within a file the lines still ascend.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
    const std::string ext = e.path().extension().string();
    // The extension match is case-sensitive, and files skipped here are neither checked nor
    // counted.
    if (!e.is_regular_file() || (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc" && ext != ".inl"))
      continue;
    // The checker's rules and the tally keys are written with '/', so the native separator is
    // converted. For a file under src/game/level this gives "game/level/a.h".
    const std::string rel = e.path().lexically_relative(src).generic_string();
    ++filesPerLayer[rel.substr(0, rel.find('/'))];
    // Cuts at the second slash: in "game/level/a.h" the first is at 4, the search resumes at 5 and
    // finds 10, leaving "game/level". Deeper files count towards the same folder. With fewer
    // slashes the whole path becomes the key, which no ranked folder matches.
    ++filesPerFolder[rel.substr(0, rel.find('/', rel.find('/') + 1))];
    // Binary keeps the bytes as they are on disk. A '\r' before the newline does no harm, as the
    // checker stops at the closing quote or bracket.
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The string from text.str() is gone once the loop starts. That works because each Violation
    // owns copies of its strings rather than views into the text.
    for (const layering::Violation& v : layering::CheckIncludes(rel, text.str())) {
      // Collected rather than failed on the spot, so one run lists every bad include in path:line
      // form.
      report << "  src/" << rel << ":" << v.line << ": includes " << v.include << " (" << v.reason << ")\n";
      ++violations;
    }
  }
  // An empty walk would pass for the wrong reason, and a renamed folder would slip its rules.
  for (const char* layer : {"engine", "game", "content", "app"})
    EXPECT_GT(filesPerLayer[layer], 0) << "no sources under " << (src / layer);
  // The list is built from the checker's own tables, so a folder added to them must also hold at
  // least one source file for this test to pass.
  for (const std::string& folder : layering::RankedFolders())
    EXPECT_GT(filesPerFolder[folder], 0) << "no sources under " << (src / folder);
  EXPECT_EQ(violations, 0) << "includes that cross a layer the wrong way:\n" << report.str();
}

}  // namespace
