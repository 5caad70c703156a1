// Materials, textures made in code, sprites and fonts: built once per game.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "content/content.h"
#include "content/course.h"
#include "content/meshes.h"
#include "content/neutral_flag.h"
#include "content/tuning.h"
#include "content/wall_textures.h"
#include "game/hud/race_hud.h"

namespace dropline::content {

namespace {

using eng::Color;

// Channels run from 0 to 1. Alpha defaults to 1, so a colour written with three values is opaque.
struct Rgb {
  float r, g, b, a = 1;
};

// Blends alpha along with the colour. Clamping t means a value outside 0 to 1 gives one of the two
// ends and never overshoots.
Rgb Mix(Rgb a, Rgb b, float t) {
  t = eng::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Clamps before scaling, because a value above 1 would not fit in a byte. 0.5 gives 127.5, which
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(eng::Clamp01(v) * 255.0f)); }

// Registers a texture with its size and a recipe for its pixels; nothing is painted until make is
// called. The reference returned is kept in materials, sprites and the library, so the asset has
// to stay at its address while more are added.
eng::Texture& MakeTexture(eng::Game& game, const std::string& name, int w, int h,
                          const std::function<Rgb(int x, int y)>& pixel) {
  eng::Texture& t = game.assets().Add<eng::Texture>(name);
  t.name = name;
  t.width = w;
  t.height = h;
  // Captures by value, because the recipe runs after this call has returned and its parameters are
  // gone.
  t.make = [w, h, pixel] {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgb c = pixel(x, y);
        // Four bytes a pixel, row after row: in a texture 8 wide, x = 3 and y = 2 start at byte
        // (16 + 3) * 4 = 76.
        size_t i = static_cast<size_t>((y * w + x) * 4);
        rgba[i] = Byte(c.r);
        rgba[i + 1] = Byte(c.g);
        rgba[i + 2] = Byte(c.b);
        rgba[i + 3] = Byte(c.a);
      }
    return rgba;
  };
  return t;
}

// A sprite gets its picture from a texture made here or from a file path. Flags pass a null
// texture and a path; the other sprites pass a texture and leave the path empty.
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

// Diagonal stripes, light and dark, over the upper three quarters; the bottom quarter is dark
// for the bar's spikes. The obstacle material's theme colour tints both.
Rgb HazardStripes(int x, int y) {
  // Written for a 64 by 64 texture. The sum x + y changes stripe every 32 pixels: (0, 0) is light,
  // (20, 20) gives 40 / 32 = 1 and is dark. Moving 64 pixels sideways adds two stripes, so the
  // pattern repeats without a seam.
  constexpr Rgb kLight{1, 1, 1}, kDark{0.13f, 0.13f, 0.14f};
  if (y >= 48) return {0.17f, 0.17f, 0.18f};
  return ((x + y) / 32) % 2 == 0 ? kLight : kDark;
}

// Two colours side by side: meshes pick one with their texture coordinates.
std::function<Rgb(int, int)> TwoColours(Rgb first, Rgb second) {
  // Columns 0 and 1 take the first colour and the rest the second, which is an even split only for
  // a texture 4 pixels wide.
  return [=](int x, int) { return x < 2 ? first : second; };
}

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

// Paints the vertical gradient first, then decides whether the motif covers this pixel. Dividing
// by h - 1 and w - 1 makes the last row and column exactly 1, so both sizes must be at least 2.
Rgb BackdropPixel(const Backdrop& b, int x, int y, int w, int h) {
  const float fy = static_cast<float>(y) / static_cast<float>(h - 1);  // 0 at the top
  const float fx = static_cast<float>(x) / static_cast<float>(w - 1);
  Rgb base = Mix(b.top, b.bottom, fy);
  bool on = false;
  switch (b.kind) {
    // The hill line waves between 0.62 and 0.78 of the height, and everything below it is motif.
    case 0: on = fy > 0.70f + 0.08f * std::sin(fx * 9.0f); break;
    // The remainder scatters single pixels without a random generator, so the picture is the same
    // each time. Along a row, one column in 53 is lit, and only in the upper 60 percent.
    case 1: on = fy < 0.6f && ((x * 37 + y * 91) % 53) == 0; break;
    case 2: {
      const float dx = fx - 0.5f, dy = fy - 0.35f;
      const float d = std::sqrt(dx * dx + dy * dy);
      // A ring starts every 0.12 from the centre and is 0.02 thick: a distance of 0.13 leaves 0.01
      // and is lit, 0.15 leaves 0.03 and is not. Distances are in fractions of width and height,
      // so on a tall picture the rings are stretched upright.
      on = std::fmod(d, 0.12f) < 0.02f;
      break;
    }
    case 3: on = (x + y) % 12 < 2; break;
    // Three peaks side by side. In the middle of each third the edge is at 0.55 - 0.2 = 0.35 of
    // the height, the summit; at the borders between thirds it sinks to 0.60.
    case 4: on = fy > 0.55f + 0.25f * std::fabs(std::fmod(fx * 3.0f, 1.0f) - 0.5f) * 2 - 0.2f; break;
    case 5: on = x % 8 == 0 || y % 8 == 0; break;
  }
  // The motif is laid on at 80 percent, so some of the gradient still shows through it.
  return on ? Mix(base, b.motif, 0.8f) : base;
}

// ---- small pictures ----

// Signed distance to a rounded rectangle of half-size (hx, hy) and corner radius r.
float RoundedBox(float px, float py, float hx, float hy, float r) {
  // Negative inside, zero on the edge, positive outside. For half-size 47 by 11 and radius 6, the
  // centre has qx = -41 and qy = -5, which gives -5 - 6 = -11: the nearest edge is 11 pixels away.
  const float qx = std::fabs(px) - hx + r, qy = std::fabs(py) - hy + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Paints a rounded box with a border, clear outside it. The half-size is one pixel short of the
// texture's, so the outermost pixels stay clear: at width 96 the last column is 47.5 from the
// centre and the box ends at 47.
std::function<Rgb(int, int)> Outline(int w, int h, Rgb border, Rgb fill, float thickness) {
  return [=](int x, int y) {
    const float px = static_cast<float>(x) - 0.5f * static_cast<float>(w - 1);
    const float py = static_cast<float>(y) - 0.5f * static_cast<float>(h - 1);
    const float d = RoundedBox(px, py, 0.5f * static_cast<float>(w) - 1, 0.5f * static_cast<float>(h) - 1, 6);
    if (d > 0) return Rgb{0, 0, 0, 0};
    return d > -thickness ? border : fill;
  };
}

// Measures the distance from the centre as a share of the radius. Beyond 1 and inside the hole it
// is clear, above 0.82 it takes the edge colour. A hole of 0 gives a full disc.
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
  // Only the pointer to the rows is captured, so they must outlive the texture's recipe; the two
  // pictures below are static. The pixel position indexes the rows directly, so the texture may
  // not be larger than the art.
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

// The lower-case code and ".png" are appended directly, so the slash at the end is needed.
const std::string kFlagFolder = "/usr/share/flags/countries/16x11/";

}  // namespace

// Takes the two letters after the first underscore of the locale: "pt_BR.UTF-8" gives BR. A
// variable that is unset, has no such letters, as "C.UTF-8", or names a code not in kCountryCodes
// passes the turn to the next one. GB is the answer when none fits.
std::string PlayerFlagCode() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value) continue;
    std::string v = value;
    const size_t us = v.find('_');
    if (us == std::string::npos || us + 3 > v.size()) continue;
    // The casts to unsigned char are needed because toupper is undefined for the negative values a
    // plain char can hold.
    std::string code = {static_cast<char>(std::toupper(static_cast<unsigned char>(v[us + 1]))),
                        static_cast<char>(std::toupper(static_cast<unsigned char>(v[us + 2])))};
    for (std::string_view c : kCountryCodes)
      if (c == code) return code;
  }
  return "GB";
}

// Fills the library with pointers to assets the game owns. The order matters where one asset uses
// another: the wall textures come before mat1 gets its first one, and the player's rope material
// waits for the rope texture made further down.
void BuildAssets(eng::Game& game, Library& lib) {
  // ---- skies: main colour at the zenith, emission at the horizon ----
  lib.skies[0] = &MakeMaterial(game, "Sky1", {0.36f, 0.62f, 0.92f, 1}, {0.93f, 0.85f, 0.70f, 1});
  lib.skies[1] = &MakeMaterial(game, "Sky2", {0.20f, 0.28f, 0.55f, 1}, {0.95f, 0.62f, 0.45f, 1});
  lib.skies[2] = &MakeMaterial(game, "Sky3", {0.10f, 0.45f, 0.55f, 1}, {0.80f, 0.95f, 0.90f, 1});

  // ---- course materials; the director recolours the first seven every frame ----
  lib.obstacle = &MakeMaterial(game, "ObstacleMat", {0, 0.49f, 1, 1});
  lib.corner = &MakeMaterial(game, "CornerMat", {1, 0.73f, 0, 1});
  lib.ledge = &MakeMaterial(game, "LedgeMat", {0, 1, 0.49f, 1});
  lib.ropePlayer = &MakeMaterial(game, "RopePlayer", {0, 0.49f, 1, 1});
  lib.mat1 = &MakeMaterial(game, "Mat1", {1, 1, 1, 1});
  lib.mat2 = &MakeMaterial(game, "Mat2", Color::FromBytes(57, 159, 168, 255));
  lib.mat3 = &MakeMaterial(game, "Mat3", Color::FromBytes(255, 180, 0, 255));

  lib.ground = &MakeMaterial(game, "Ground", {0.50f, 0.47f, 0.42f, 1});

  for (int i = 0; i < kWallTextureCount; ++i) {
    const std::string name = "Texturka" + std::to_string(i + 1);
    eng::Texture& t = game.assets().Add<eng::Texture>(name);
    t.name = name;
    t.width = t.height = kWallTextureSize;
    // The index is captured by value, since the loop variable is gone by the time the pixels are
    // made.
    t.make = [i] { return WallTexturePixels(i); };
    lib.courseTextures[static_cast<size_t>(i)] = &t;
  }
  lib.mat1->mainTexture = lib.courseTextures[0];
  // Square tiles about four units across on the wall.
  const float wallWidth = 2 * (LanesHalfWidth() + tuning::kWallMargin);
  const float wallHeight = tuning::kSpawnHeight + tuning::kWallTopAboveSpawn + tuning::kTerrainThickness;
  // Rounding to whole repeats makes the pattern end on a tile's edge. A wall 30 wide gets
  // round(7.5) = 8 tiles of 3.75 units. A side shorter than 2 units would round to no tiles at
  // all.
  lib.mat1->mainTextureScale = {std::round(wallWidth / 4), std::round(wallHeight / 4)};

  lib.obstacle->mainTexture = &MakeTexture(game, "HazardStripes", 64, 64, HazardStripes);

  // The bands repeat every 8 pixels, and both sides are multiples of 8, so the rope tiles without
  // a seam along its length and around it. One texture serves the four rope materials, whose own
  // colours set them apart.
  eng::Texture& rope = MakeTexture(game, "RopeTexture", 8, 32, [](int x, int y) {
    return ((x + y) / 4) % 2 == 0 ? Rgb{1, 1, 1} : Rgb{0.65f, 0.65f, 0.65f};
  });
  lib.ropeDown = &MakeMaterial(game, "RopeDown", {0.85f, 0.85f, 0.80f, 1});
  lib.ropeDown->mainTexture = &rope;
  lib.ropeStrap = &MakeMaterial(game, "RopeStrap", {0.25f, 0.25f, 0.30f, 1});
  lib.ropeStrap->mainTexture = &rope;
  lib.ropePlayer->mainTexture = &rope;
  lib.rivalRope = &MakeMaterial(game, "RivalRope", {0.80f, 0.78f, 0.72f, 1});
  lib.rivalRope->mainTexture = &rope;

  eng::Texture& finish = MakeTexture(game, "FinishTexture", 16, 16, [](int x, int y) {
    return ((x / 4) + (y / 4)) % 2 == 0 ? Rgb{0.05f, 0.05f, 0.05f} : Rgb{1, 1, 1};
  });
  lib.finishLine = &MakeMaterial(game, "FinishLine", {1, 1, 1, 1});
  lib.finishLine->mainTexture = &finish;
  // The texture holds four squares each way, so eight repeats put 32 squares across the line and
  // leave four along its depth.
  lib.finishLine->mainTextureScale = {8, 1};

  lib.playerBody = &MakeMaterial(game, "PlayerBody", {1.0f, 0.35f, 0.25f, 1});
  lib.rivalBodies[0] = &MakeMaterial(game, "RivalBody1", {0.55f, 0.35f, 0.95f, 1});
  lib.rivalBodies[1] = &MakeMaterial(game, "RivalBody2", {0.20f, 0.80f, 0.45f, 1});
  lib.rivalBodies[2] = &MakeMaterial(game, "RivalBody3", {0.95f, 0.80f, 0.20f, 1});
  lib.crown = &MakeMaterial(game, "CrownMat", {1, 0.80f, 0.15f, 1}, {0.25f, 0.17f, 0, 1});
  lib.crown->mainTexture = &MakeTexture(game, "CrownColours", 4, 4, TwoColours({1, 1, 1}, {0.95f, 0.15f, 0.25f}));
  lib.skull = &MakeMaterial(game, "SkullMat", {1, 1, 1, 1}, {0.12f, 0.12f, 0.12f, 1});
  lib.skull->mainTexture =
      &MakeTexture(game, "SkullColours", 4, 4, TwoColours({0.93f, 0.92f, 0.86f}, {0.08f, 0.07f, 0.08f}));
  lib.arrow = &MakeMaterial(game, "ArrowMat", {1, 1, 1, 1}, {0.35f, 0.35f, 0.35f, 1});
  lib.glint = &MakeMaterial(game, "GlintMat", {1, 0.95f, 0.7f, 1});
  lib.glint->unlit = true;

  auto mesh = [&](const char* name, eng::Mesh made) {
    eng::Mesh& m = game.assets().Add<eng::Mesh>(name);
    m = std::move(made);
    // Set after the move, which replaces the whole mesh and would wipe a name given earlier.
    m.name = name;
    // Changes the stored mesh itself, and the size it returns is kept beside the pointer in the
    // library.
    const eng::Vec3 size = FitToUnitBox(m);
    return Library::MeshAsset{&m, size};
  };
  lib.hazardBar = mesh("HazardBar", HazardBarMesh(tuning::kObstacleSize, 5, 0.2f));
  lib.ledgeSlab = mesh("LedgeSlab", SlabMesh(tuning::kLedgeSize, 0.08f));
  lib.cornerSlab = mesh("CornerSlab", SlabMesh(tuning::kCornerSize, 0.12f));
  lib.crownMesh = mesh("CrownMesh", CrownMesh(0.5f, 0.55f));
  lib.skullMesh = mesh("SkullMesh", SkullMesh(1.0f));
  lib.arrowMesh = mesh("ArrowMesh", ArrowMesh(1.0f));
  lib.glintMesh = mesh("GlintMesh", StarMesh(0.5f));

  // ---- sprites ----
  for (int i = 0; i < 6; ++i) {
    const Backdrop& b = kBackdrops[i];
    const std::string name = "Background" + std::to_string(i + 1);
    // Capturing b by reference is sound here because it refers to the constant table, which lives
    // as long as the program. The size passed to BackdropPixel has to match the texture's.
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
  // The hole leaves a band from 0.72 to 1 of the 32-pixel radius, about 9 pixels. Both colours are
  // white, so the edge shade does not show.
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
                             // The outline serves only as a mask: clear pixels stay clear, and the
                             // white ones are replaced by the gradient, which reaches its lower
                             // colour at row 23, the last of 24.
                             Rgb c = Outline(64, 24, {1, 1, 1}, {1, 1, 1}, 2)(x, y);
                             if (c.a == 0) return c;
                             return Mix({1.0f, 0.62f, 0.15f}, {0.95f, 0.35f, 0.10f}, static_cast<float>(y) / 23.0f);
                           }));

  // Eight pixels take in the clear margin of one and the corner radius of six, so the whole curve
  // lies in the part that is not stretched.
  lib.button->border = 8;

  // Flags come from famfamfam-flag-png; the frontend loads the files. A code the package has
  // no picture for gets a plain flag with its two letters.
  for (std::string_view code : kCountryCodes) {
    // The file name needs the code in lower case, while the sprite keeps the code as listed for
    // its name, so the change is made on a copy.
    std::string lower(code);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string file = kFlagFolder + lower + ".png";
    eng::Sprite& flag = MakeSprite(game, std::string(code), nullptr, file);
    if (!std::filesystem::exists(file)) {
      eng::Texture& t = game.assets().Add<eng::Texture>("NeutralFlag" + std::string(code));
      // Assigning replaces the whole texture that was just added. The sprite keeps its file path
      // as well, so a texture that is set is what marks a flag drawn here.
      t = NeutralFlag(code);
      flag.texture = &t;
    }
  }

  // A font asset here is a name and a bold flag; no font file is opened. The text layout reads the
  // flag from a label's font to choose the bold widths.
  eng::Font& normal = game.assets().Add<eng::Font>("DejaVuSans");
  normal.name = "DejaVuSans";
  eng::Font& bold = game.assets().Add<eng::Font>("DejaVuSans-Bold");
  bold.name = "DejaVuSans-Bold";
  bold.bold = true;
  lib.normalFont = &normal;
  lib.boldFont = &bold;
}

}  // namespace dropline::content
