#include "layering/include_rules.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>

namespace layering {
namespace {

// Lowest first: a layer may include only layers at or below its own index.
constexpr std::array<std::string_view, 4> kLayers{"engine", "game", "content", "app"};

// Index of the path's first folder in kLayers, so "game/hud/hud.cpp" gives 1. A path with no
// slash, or with another first folder such as "backends/", has no layer.
std::optional<size_t> LayerOf(std::string_view path) {
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view top = path.substr(0, slash);
  for (size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == top) return i;
  return std::nullopt;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string_view BaseName(std::string_view include) {
  const size_t slash = include.rfind('/');
  return slash == std::string_view::npos ? include : include.substr(slash + 1);
}

bool IsBullet(std::string_view inc) {
  const std::string_view base = BaseName(inc);
  // Bullet's own headers are all btCamelCase.h; requiring the capital keeps "btn.h" out.
  const bool btHeader =
      base.size() > 4 && StartsWith(base, "bt") && base[2] >= 'A' && base[2] <= 'Z' && EndsWith(base, ".h");
  return btHeader || StartsWith(inc, "Bullet") || StartsWith(inc, "LinearMath/");
}

bool IsWindowLibrary(std::string_view inc) {
  const std::string_view base = BaseName(inc);
  const bool sdl = StartsWith(inc, "SDL2/") || (StartsWith(base, "SDL") && EndsWith(base, ".h"));
  // gl*.h only bare: "engine/render/glow.h" is ours, <glext.h> is not.
  const bool gl = StartsWith(inc, "GL/") || inc == "app/render/gl.h" ||
                  (inc == base && StartsWith(base, "gl") && EndsWith(base, ".h"));
  const bool imgui = StartsWith(base, "imgui") && EndsWith(base, ".h");
  const bool stb = StartsWith(inc, "stb/") || StartsWith(base, "stb_") || base == "stb.h";
  return sdl || gl || imgui || stb;
}

// The included path as it would sit under src/: "../" is taken from the including file's folder.
std::string UnderSrc(std::string_view path, std::string_view inc) {
  // For engine/core/game.cpp, "../../content/content.h" normalises to content/content.h, so
  // climbing out of a folder does not hide the layer it reaches.
  if (!StartsWith(inc, "./") && !StartsWith(inc, "../")) return std::string(inc);
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  return (dir / inc).lexically_normal().generic_string();
}

// The path between <> or "" when `line` is an include directive.
std::optional<std::string_view> IncludeOf(std::string_view line) {
  auto skipSpace = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skipSpace();
  if (!StartsWith(line, "#")) return std::nullopt;
  line.remove_prefix(1);
  skipSpace();
  if (!StartsWith(line, "include")) return std::nullopt;
  line.remove_prefix(7);
  skipSpace();
  if (line.empty() || (line.front() != '<' && line.front() != '"')) return std::nullopt;
  const char close = line.front() == '<' ? '>' : '"';
  // The search starts at 1 because a quote both opens and closes the path; from 0 it would find
  // the opening one.
  const size_t end = line.find(close, 1);
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(1, end - 1);
}

// The folder of a layer a path is in: "game/level/a.h" -> "level"; "" for the layer's own files.
std::string_view PartOf(std::string_view path) {
  const size_t first = path.find('/');
  if (first == std::string_view::npos) return {};
  const std::string_view rest = path.substr(first + 1);
  const size_t second = rest.find('/');
  return second == std::string_view::npos ? std::string_view{} : rest.substr(0, second);
}

// Inside game, lowest first: a part includes its own files and those of lower ranks. Parts of one
// rank are peers and include neither each other. "" is the files directly in src/game.
struct GamePart {
  std::string_view folder;
  int rank;
};
constexpr std::array<GamePart, 6> kGameParts{
    {{"", 0}, {"runners", 1}, {"level", 2}, {"hud", 3}, {"presentation", 4}, {"shell", 4}}};

std::optional<GamePart> GamePartOf(std::string_view path) {
  if (!StartsWith(path, "game/")) return std::nullopt;
  const std::string_view folder = PartOf(path);
  for (const GamePart& p : kGameParts)
    if (p.folder == folder) return p;
  return std::nullopt;
}

std::string GameName(std::string_view folder) {
  return folder.empty() ? "the files directly in game" : "game/" + std::string(folder);
}

std::optional<std::string> GameOrderBroken(std::string_view path, std::string_view target) {
  const std::optional<GamePart> from = GamePartOf(path), to = GamePartOf(target);
  if (!from || !to || from->folder == to->folder || to->rank < from->rank) return std::nullopt;
  return GameName(from->folder) + " must not include " + GameName(to->folder);
}

// The parts of app that build into the library without a window: nothing of SDL, OpenGL, Dear
// ImGui or stb, nor of the parts that need them.
constexpr std::array<std::string_view, 4> kHeadlessApp{"cli", "host", "sim", "session"};
constexpr std::array<std::string_view, 4> kWindowApp{"frame", "platform", "render", "ui"};

bool Among(std::string_view folder, std::span<const std::string_view> folders) {
  return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

// Which parts of app keep out of which: only the adapters themselves (and main.cpp above them
// all) include the platform adapters; the renderer and the UI drawing know nothing of the frame;
// the host and the command line know nothing of the simulator or the play session.
struct AppApart {
  std::string_view from;
  std::string_view target;
};
constexpr std::array<AppApart, 14> kAppApart{{{"cli", "platform"},
                                              {"host", "platform"},
                                              {"sim", "platform"},
                                              {"session", "platform"},
                                              {"audio", "platform"},
                                              {"frame", "platform"},
                                              {"render", "platform"},
                                              {"ui", "platform"},
                                              {"render", "frame"},
                                              {"ui", "frame"},
                                              {"cli", "sim"},
                                              {"cli", "session"},
                                              {"host", "sim"},
                                              {"host", "session"}}};

std::optional<std::string> AppPartsBroken(std::string_view path, std::string_view target, bool windowLibrary) {
  if (!StartsWith(path, "app/")) return std::nullopt;
  const std::string_view from = PartOf(path);
  const std::string fromName = "app/" + std::string(from);
  if (Among(from, kHeadlessApp)) {
    if (windowLibrary) return fromName + " builds without SDL, OpenGL, Dear ImGui and stb";
    if (StartsWith(target, "app/audio/audio_device")) return fromName + " must not include the audio device";
    if (StartsWith(target, "app/") && Among(PartOf(target), kWindowApp))
      return fromName + " must not include app/" + std::string(PartOf(target));
  }
  if (!StartsWith(target, "app/")) return std::nullopt;
  const std::string_view to = PartOf(target);
  for (const AppApart& a : kAppApart)
    if (a.from == from && a.target == to) return fromName + " must not include app/" + std::string(to);
  return std::nullopt;
}

std::optional<std::string> Broken(std::string_view path, std::string_view inc) {
  const std::optional<size_t> from = LayerOf(path);
  if (IsBullet(inc) && !StartsWith(path, "engine/physics/")) return "Bullet stays behind engine/physics";
  // stb's noise is maths only: content makes its textures with it.
  const bool noise = BaseName(inc) == "stb_perlin.h";
  const size_t lowest = noise ? kLayers.size() - 2 : kLayers.size() - 1;
  const bool windowLibrary = IsWindowLibrary(inc) && !noise;
  if (IsWindowLibrary(inc) && (!from || *from < lowest)) return "SDL, OpenGL, Dear ImGui and stb belong to app";
  const std::string target = UnderSrc(path, inc);
  const std::optional<size_t> to = LayerOf(target);
  if (from && to && *to > *from) return std::string(kLayers[*from]) + " must not include " + std::string(kLayers[*to]);
  if (std::optional<std::string> game = GameOrderBroken(path, target)) return game;
  return AppPartsBroken(path, target, windowLibrary);
}

}  // namespace

std::vector<std::string> RankedFolders() {
  std::vector<std::string> out;
  for (const GamePart& p : kGameParts)
    if (!p.folder.empty()) out.push_back("game/" + std::string(p.folder));
  for (const auto& folders : {kHeadlessApp, kWindowApp})
    for (std::string_view f : folders) out.push_back("app/" + std::string(f));
  out.push_back("app/audio");
  return out;
}

std::vector<Violation> CheckIncludes(std::string_view path, std::string_view text) {
  std::vector<Violation> out;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    // A last line without a newline takes the rest of the text, which ends the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    const std::optional<std::string_view> inc = IncludeOf(line);
    if (!inc) continue;
    if (std::optional<std::string> reason = Broken(path, *inc))
      out.push_back({lineNo, std::string(*inc), std::move(*reason)});
  }
  return out;
}

}  // namespace layering
