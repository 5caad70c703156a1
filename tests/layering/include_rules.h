#pragma once
// Which #include lines cross a layer the wrong way: app -> content -> game -> engine, Bullet
// only behind engine/physics, the window's libraries (SDL, OpenGL, Dear ImGui, stb) only in app.
// Inside game its parts include downward (its own files, runners, level, hud, then presentation
// and shell); inside app the headless parts (command line, host, simulator, play session) need
// nothing of the window, and only the platform adapters include the platform adapters.
#include <string>
#include <string_view>
#include <vector>

namespace layering {

struct Violation {
  int line = 0;         // 1-based
  std::string include;  // as written between the quotes or brackets
  std::string reason;   // which rule, in a few words
};

// `path` is the file's path under src/ ("engine/core/scene.h"); `text` is its contents.
// Only lines that start with the directive count, so a commented-out include is ignored.
std::vector<Violation> CheckIncludes(std::string_view path, std::string_view text);

// The folders the rules inside game and app name ("game/level", "app/sim"...).
std::vector<std::string> RankedFolders();

}  // namespace layering
