#include "layering/include_rules.h"

#include <array>
#include <filesystem>
#include <optional>

namespace layering {
namespace {

// Lowest first: a layer may include only layers at or below its own index.
constexpr std::array<std::string_view, 4> kLayers{"engine", "game", "content", "app"};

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
  const size_t end = line.find(close, 1);
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(1, end - 1);
}

std::optional<std::string> Broken(std::string_view path, std::string_view inc) {
  const std::optional<size_t> from = LayerOf(path);
  if (IsBullet(inc) && !StartsWith(path, "engine/physics/")) return "Bullet stays behind engine/physics";
  // stb's noise is maths only: content makes its textures with it.
  const bool noise = BaseName(inc) == "stb_perlin.h";
  const size_t lowest = noise ? kLayers.size() - 2 : kLayers.size() - 1;
  if (IsWindowLibrary(inc) && (!from || *from < lowest)) return "SDL, OpenGL, Dear ImGui and stb belong to app";
  const std::optional<size_t> to = LayerOf(UnderSrc(path, inc));
  if (from && to && *to > *from) return std::string(kLayers[*from]) + " must not include " + std::string(kLayers[*to]);
  return std::nullopt;
}

}  // namespace

std::vector<Violation> CheckIncludes(std::string_view path, std::string_view text) {
  std::vector<Violation> out;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    const std::optional<std::string_view> inc = IncludeOf(line);
    if (!inc) continue;
    if (std::optional<std::string> reason = Broken(path, *inc))
      out.push_back({lineNo, std::string(*inc), std::move(*reason)});
  }
  return out;
}

}  // namespace layering
