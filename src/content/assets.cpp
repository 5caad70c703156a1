// Materials, textures made in code, sprites and fonts: built once per game.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "content/content.h"
#include "engine/core/random.h"
#include "game/hud/race_hud.h"

namespace dropline::content {

namespace {

using eng::Color;

struct Rgb {
  float r, g, b, a = 1;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  t = eng::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(eng::Clamp01(v) * 255.0f)); }

eng::Texture& MakeTexture(eng::Game& game, const std::string& name, int w, int h,
                          const std::function<Rgb(int x, int y)>& pixel) {
  eng::Texture& t = game.assets().Add<eng::Texture>(name);
  t.name = name;
  t.width = w;
  t.height = h;
  t.rgba.resize(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = pixel(x, y);
      size_t i = static_cast<size_t>((y * w + x) * 4);
      t.rgba[i] = Byte(c.r);
      t.rgba[i + 1] = Byte(c.g);
      t.rgba[i + 2] = Byte(c.b);
      t.rgba[i + 3] = Byte(c.a);
    }
  return t;
}

eng::Sprite& MakeSprite(eng::Game& game, const std::string& name, eng::Texture* texture, std::string file = {}) {
  eng::Sprite& s = game.assets().Add<eng::Sprite>(name);
  s.name = name;
  s.texture = texture;
  s.file = std::move(file);
  return s;
}

eng::Material& MakeMaterial(eng::Game& game, const std::string& name, Color color, Color emission = {0, 0, 0, 1}) {
  eng::Material& m = game.assets().Add<eng::Material>(name);
  m.name = name;
  m.color = color;
  m.emission = emission;
  return m;
}

// ---- the six course textures: visibly different patterns, light so the wall stays bright ----

Rgb Bricks(int x, int y) {
  const int row = y / 16;
  const int shifted = x + (row % 2) * 16;
  const bool mortar = y % 16 < 2 || shifted % 32 < 2;
  if (mortar) return {0.86f, 0.84f, 0.80f};
  const float shade = 0.08f * static_cast<float>((row * 7 + shifted / 32 * 3) % 4);
  return {0.72f - shade, 0.42f - shade * 0.5f, 0.32f - shade * 0.5f};
}

Rgb Stripes(int x, int y) { return ((x + y) / 8) % 2 == 0 ? Rgb{0.92f, 0.90f, 0.84f} : Rgb{0.55f, 0.70f, 0.82f}; }

Rgb Checks(int x, int y) {
  return ((x / 16) + (y / 16)) % 2 == 0 ? Rgb{0.90f, 0.90f, 0.92f} : Rgb{0.50f, 0.52f, 0.60f};
}

Rgb Dots(int x, int y) {
  const float cx = static_cast<float>(x % 16) - 7.5f, cy = static_cast<float>(y % 16) - 7.5f;
  return cx * cx + cy * cy < 20 ? Rgb{0.95f, 0.75f, 0.30f} : Rgb{0.35f, 0.55f, 0.45f};
}

Rgb Waves(int x, int y) {
  const float phase = static_cast<float>(y) + 4.0f * std::sin(static_cast<float>(x) * 2 * eng::kPi / 32.0f);
  const float band = 0.5f + 0.5f * std::sin(phase * 2 * eng::kPi / 16.0f);
  return Mix({0.25f, 0.40f, 0.75f}, {0.80f, 0.90f, 0.98f}, band);
}

// Smoothed value noise on an 8×8 lattice that wraps, so the texture tiles.
struct Noise {
  float lattice[8][8];
  explicit Noise(uint64_t seed) {
    eng::Random r(seed);
    for (auto& row : lattice)
      for (float& v : row) v = r.Value();
  }
  Rgb operator()(int x, int y) const {
    const float fx = static_cast<float>(x) / 8.0f, fy = static_cast<float>(y) / 8.0f;
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto at = [&](int i, int j) { return lattice[j & 7][i & 7]; };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    const float v = top + (bottom - top) * ty;
    return Mix({0.45f, 0.42f, 0.38f}, {0.85f, 0.82f, 0.74f}, v);
  }
};

// ---- first-menu backgrounds: a sky gradient with a motif each ----

struct Backdrop {
  Rgb top, bottom, motif;
  int kind;  // 0 hills, 1 stars, 2 rings, 3 diagonals, 4 peaks, 5 grid
};

constexpr Backdrop kBackdrops[6] = {
    {{0.20f, 0.45f, 0.85f}, {0.75f, 0.90f, 1.00f}, {0.25f, 0.55f, 0.30f}, 0},
    {{0.05f, 0.05f, 0.20f}, {0.25f, 0.15f, 0.45f}, {1.00f, 0.95f, 0.70f}, 1},
    {{0.95f, 0.55f, 0.30f}, {1.00f, 0.85f, 0.55f}, {1.00f, 0.95f, 0.85f}, 2},
    {{0.10f, 0.55f, 0.55f}, {0.60f, 0.90f, 0.80f}, {0.90f, 1.00f, 0.95f}, 3},
    {{0.45f, 0.20f, 0.55f}, {0.95f, 0.60f, 0.65f}, {0.20f, 0.10f, 0.30f}, 4},
    {{0.15f, 0.20f, 0.25f}, {0.35f, 0.45f, 0.55f}, {0.55f, 0.75f, 0.90f}, 5},
};

Rgb BackdropPixel(const Backdrop& b, int x, int y, int w, int h) {
  const float fy = static_cast<float>(y) / static_cast<float>(h - 1);  // 0 at the top
  const float fx = static_cast<float>(x) / static_cast<float>(w - 1);
  Rgb base = Mix(b.top, b.bottom, fy);
  bool on = false;
  switch (b.kind) {
    case 0: on = fy > 0.70f + 0.08f * std::sin(fx * 9.0f); break;
    case 1: on = fy < 0.6f && ((x * 37 + y * 91) % 53) == 0; break;
    case 2: {
      const float dx = fx - 0.5f, dy = fy - 0.35f;
      const float d = std::sqrt(dx * dx + dy * dy);
      on = std::fmod(d, 0.12f) < 0.02f;
      break;
    }
    case 3: on = (x + y) % 12 < 2; break;
    case 4: on = fy > 0.55f + 0.25f * std::fabs(std::fmod(fx * 3.0f, 1.0f) - 0.5f) * 2 - 0.2f; break;
    case 5: on = x % 8 == 0 || y % 8 == 0; break;
  }
  return on ? Mix(base, b.motif, 0.8f) : base;
}

// ---- small pictures ----

// Signed distance to a rounded rectangle of half-size (hx, hy) and corner radius r.
float RoundedBox(float px, float py, float hx, float hy, float r) {
  const float qx = std::fabs(px) - hx + r, qy = std::fabs(py) - hy + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

std::function<Rgb(int, int)> Outline(int w, int h, Rgb border, Rgb fill, float thickness) {
  return [=](int x, int y) {
    const float px = static_cast<float>(x) - 0.5f * static_cast<float>(w - 1);
    const float py = static_cast<float>(y) - 0.5f * static_cast<float>(h - 1);
    const float d = RoundedBox(px, py, 0.5f * static_cast<float>(w) - 1, 0.5f * static_cast<float>(h) - 1, 6);
    if (d > 0) return Rgb{0, 0, 0, 0};
    return d > -thickness ? border : fill;
  };
}

std::function<Rgb(int, int)> Disc(int size, Rgb inner, Rgb edge, float holeFraction) {
  return [=](int x, int y) {
    const float c = 0.5f * static_cast<float>(size - 1);
    const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
    const float d = std::sqrt(dx * dx + dy * dy) / (0.5f * static_cast<float>(size));
    if (d > 1 || d < holeFraction) return Rgb{0, 0, 0, 0};
    return d > 0.82f ? edge : inner;
  };
}

// 16×16 pixel art: '#' main colour, 'o' accent, '.' clear.
std::function<Rgb(int, int)> PixelArt(const char* const* rows, Rgb main, Rgb accent) {
  return [=](int x, int y) {
    const char c = rows[y][x];
    if (c == '#') return main;
    if (c == 'o') return accent;
    return Rgb{0, 0, 0, 0};
  };
}

const char* const kCrownArt[16] = {"................", "................", "................", "..#....##....#..",
                                   "..##...##...##..", "..###.####.###..", "..############..", "..##o##oo##o##..",
                                   "..############..", "..############..", "...##########...", "...oooooooooo...",
                                   "...##########...", "................", "................", "................"};
const char* const kSkullArt[16] = {"................", ".....######.....", "....########....", "...##########...",
                                   "...##########...", "...#oo####oo#...", "...#oo####oo#...", "...##########...",
                                   "....####o###....", ".....######.....", ".....#.##.#.....", ".....######.....",
                                   "................", "................", "................", "................"};

}  // namespace

std::string PlayerFlagCode() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value) continue;
    std::string v = value;
    const size_t us = v.find('_');
    if (us == std::string::npos || us + 3 > v.size()) continue;
    std::string code = {static_cast<char>(std::toupper(static_cast<unsigned char>(v[us + 1]))),
                        static_cast<char>(std::toupper(static_cast<unsigned char>(v[us + 2])))};
    for (std::string_view c : kCountryCodes)
      if (c == code) return code;
  }
  return "GB";
}

void BuildAssets(eng::Game& game, Library& lib) {
  // ---- skies: main colour at the zenith, emission at the horizon ----
  lib.skies[0] = &MakeMaterial(game, "Sky1", {0.36f, 0.62f, 0.92f, 1}, {0.93f, 0.85f, 0.70f, 1});
  lib.skies[1] = &MakeMaterial(game, "Sky2", {0.20f, 0.28f, 0.55f, 1}, {0.95f, 0.62f, 0.45f, 1});
  lib.skies[2] = &MakeMaterial(game, "Sky3", {0.10f, 0.45f, 0.55f, 1}, {0.80f, 0.95f, 0.90f, 1});

  // ---- course materials; the director recolours the first seven every frame ----
  lib.green = &MakeMaterial(game, "GreenMat", {0, 0.49f, 1, 1});
  lib.yellow = &MakeMaterial(game, "YielllowMat", {1, 0.73f, 0, 1});
  lib.blue = &MakeMaterial(game, "BlueMat", {0, 1, 0.49f, 1});
  lib.ropePlayer = &MakeMaterial(game, "RopePlayer", {0, 0.49f, 1, 1});
  lib.mat1 = &MakeMaterial(game, "Mat1", {1, 1, 1, 1});
  lib.mat2 = &MakeMaterial(game, "Mat2", Color::FromBytes(57, 159, 168, 255));
  lib.mat3 = &MakeMaterial(game, "Mat3", Color::FromBytes(255, 180, 0, 255));

  lib.courseTextures = {
      &MakeTexture(game, "Texturka1", 64, 64, Bricks), &MakeTexture(game, "Texturka2", 64, 64, Stripes),
      &MakeTexture(game, "Texturka3", 64, 64, Checks), &MakeTexture(game, "Texturka4", 64, 64, Dots),
      &MakeTexture(game, "Texturka5", 64, 64, Waves),  &MakeTexture(game, "Texturka6", 64, 64, Noise(0xC0A5Eu))};
  lib.mat1->mainTexture = lib.courseTextures[0];
  lib.mat1->mainTextureScale = {6, 60};

  eng::Texture& rope = MakeTexture(game, "RopeTexture", 8, 32, [](int x, int y) {
    return ((x + y) / 4) % 2 == 0 ? Rgb{1, 1, 1} : Rgb{0.65f, 0.65f, 0.65f};
  });
  lib.ropeDown = &MakeMaterial(game, "RopeDown", {0.85f, 0.85f, 0.80f, 1});
  lib.ropeDown->mainTexture = &rope;
  lib.ropeStrap = &MakeMaterial(game, "RopeStrap", {0.25f, 0.25f, 0.30f, 1});
  lib.ropeStrap->mainTexture = &rope;
  lib.ropePlayer->mainTexture = &rope;

  eng::Texture& finish = MakeTexture(game, "FinishTexture", 16, 16, [](int x, int y) {
    return ((x / 4) + (y / 4)) % 2 == 0 ? Rgb{0.05f, 0.05f, 0.05f} : Rgb{1, 1, 1};
  });
  lib.finishLine = &MakeMaterial(game, "FinishLine", {1, 1, 1, 1});
  lib.finishLine->mainTexture = &finish;
  lib.finishLine->mainTextureScale = {8, 1};

  lib.playerBody = &MakeMaterial(game, "PlayerBody", {1.0f, 0.35f, 0.25f, 1});
  lib.rivalBodies[0] = &MakeMaterial(game, "RivalBody1", {0.55f, 0.35f, 0.95f, 1});
  lib.rivalBodies[1] = &MakeMaterial(game, "RivalBody2", {0.20f, 0.80f, 0.45f, 1});
  lib.rivalBodies[2] = &MakeMaterial(game, "RivalBody3", {0.95f, 0.80f, 0.20f, 1});
  lib.crown = &MakeMaterial(game, "CrownMat", {1, 0.82f, 0.1f, 1}, {0.4f, 0.3f, 0, 1});
  lib.skull = &MakeMaterial(game, "SkullMat", {0.95f, 0.95f, 0.92f, 1});
  lib.arrow = &MakeMaterial(game, "ArrowMat", {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
  for (eng::Material* m : {lib.crown, lib.arrow}) m->unlit = true;

  // ---- sprites ----
  for (int i = 0; i < 6; ++i) {
    const Backdrop& b = kBackdrops[i];
    const std::string name = "Background" + std::to_string(i + 1);
    eng::Texture& t = MakeTexture(game, name, 54, 96, [&b](int x, int y) { return BackdropPixel(b, x, y, 54, 96); });
    lib.backgrounds[static_cast<size_t>(i)] = &MakeSprite(game, name, &t);
  }
  lib.outlinePlayer = &MakeSprite(
      game, "OutlinePlayer",
      &MakeTexture(game, "OutlinePlayer", 96, 24, Outline(96, 24, {1, 0.80f, 0.15f}, {1, 0.80f, 0.15f, 0.30f}, 3)));
  lib.outlineNpc =
      &MakeSprite(game, "OutlineNpc",
                  &MakeTexture(game, "OutlineNpc", 96, 24, Outline(96, 24, {1, 1, 1, 0.7f}, {0, 0, 0, 0.30f}, 1.5f)));
  lib.badge =
      &MakeSprite(game, "Badge", &MakeTexture(game, "Badge", 32, 32, Disc(32, {1, 1, 1}, {0.75f, 0.75f, 0.80f}, 0)));
  lib.ring = &MakeSprite(game, "Ring", &MakeTexture(game, "Ring", 64, 64, Disc(64, {1, 1, 1}, {1, 1, 1}, 0.72f)));
  lib.stageDone = &MakeSprite(game, "StageDone",
                              &MakeTexture(game, "StageDone", 16, 16, Disc(16, {0.3f, 0.9f, 0.4f}, {1, 1, 1}, 0)));
  lib.stageSlot =
      &MakeSprite(game, "StageSlot", &MakeTexture(game, "StageSlot", 16, 16, Disc(16, {0, 0, 0, 0.35f}, {1, 1, 1}, 0)));
  lib.crownSprite = &MakeSprite(
      game, "Crown", &MakeTexture(game, "Crown", 16, 16, PixelArt(kCrownArt, {1, 0.80f, 0.1f}, {0.9f, 0.1f, 0.2f})));
  lib.skullSprite =
      &MakeSprite(game, "Skull",
                  &MakeTexture(game, "Skull", 16, 16, PixelArt(kSkullArt, {0.95f, 0.95f, 0.90f}, {0.1f, 0.1f, 0.1f})));
  lib.panel = &MakeSprite(game, "Panel",
                          &MakeTexture(game, "Panel", 32, 32, Outline(32, 32, {1, 1, 1, 0.25f}, {0, 0, 0, 0.45f}, 1)));
  // Rounded boxes keep their corners when stretched.
  for (eng::Sprite* box : {lib.outlinePlayer, lib.outlineNpc, lib.panel}) box->border = 8;
  lib.button = &MakeSprite(game, "Button", &MakeTexture(game, "Button", 64, 24, [](int x, int y) {
                             Rgb c = Outline(64, 24, {1, 1, 1}, {1, 1, 1}, 2)(x, y);
                             if (c.a == 0) return c;
                             return Mix({1.0f, 0.62f, 0.15f}, {0.95f, 0.35f, 0.10f}, static_cast<float>(y) / 23.0f);
                           }));

  lib.button->border = 8;

  // Flags come from famfamfam-flag-png; the frontend loads the files.
  for (std::string_view code : kCountryCodes) {
    std::string lower(code);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    MakeSprite(game, std::string(code), nullptr, "/usr/share/flags/countries/16x11/" + lower + ".png");
  }

  eng::Font& normal = game.assets().Add<eng::Font>("DejaVuSans");
  normal.name = "DejaVuSans";
  eng::Font& bold = game.assets().Add<eng::Font>("DejaVuSans-Bold");
  bold.name = "DejaVuSans-Bold";
  bold.bold = true;
  lib.normalFont = &normal;
  lib.boldFont = &bold;
}

}  // namespace dropline::content
