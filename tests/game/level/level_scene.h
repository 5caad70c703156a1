#pragma once
// A small race scene around the level director: progress panel, first menu, standings, win and
// lose menus, spawn points, five one-object course maps and four inert runner templates.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/render/render.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs_store.h"
#include "game/level/level_director.h"
#include "game/race_state.h"

namespace dropline::level_test {

// The rival name pool as the game ships it, in order.
extern const std::array<const char*, 20> kPool;

class LevelScene {
 public:
  LevelScene();
  LevelScene(const LevelScene&) = delete;
  LevelScene& operator=(const LevelScene&) = delete;

  static constexpr float kDt = 1.0f / 60;

  eng::MemoryPrefsStore prefs;
  eng::RecordingHaptics haptics;
  eng::Game game{eng::GameConfig{}, eng::Services{&prefs, &haptics, nullptr}};

  eng::Material sky1, sky2, sky3, obstacle, corner, ledge, rope, mat1, mat2, mat3;
  std::array<eng::Texture, 6> textures;
  eng::Texture sceneTexture;  // Mat1's texture as the scene ships it
  std::array<eng::Sprite, 6> sprites;
  eng::Sprite sceneSprite;  // the first menu's background as the scene ships it

  // Templates.
  std::array<eng::Object*, 5> maps{};
  eng::Object* playerTemplate = nullptr;
  std::array<eng::Object*, 3> rivalTemplates{};
  std::array<std::array<std::vector<eng::Object*>, 2>, 5> cells;
  std::array<std::vector<std::string>, 5> levelNames;

  static constexpr eng::Vec3 kRespPlayer{-6, 10, 0};
  static constexpr std::array<eng::Vec3, 3> kRespNpc{{{-2, 10, 0}, {2, 10, 0}, {6, 10, 0}}};
  static constexpr eng::Vec3 kCamera{0, 12, -20};
  static constexpr eng::Vec3 kMarkerStart{-300, -50, 0};

  // Runs at the end of every build of the race scene, before creation.
  std::function<void(LevelDirector&, eng::Scene&)> configure;

  // The director of the scene built last.
  LevelDirector* director = nullptr;

  RaceState& race() { return Race(game); }
  eng::Scene& scene() { return game.scene(); }
  // Loads the race scene now (creation runs; no frame yet).
  void Load() { game.LoadSceneNow(1); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game.Frame(kDt);
  }
  // Number of live objects with this name, shown or hidden.
  int CountNamed(const std::string& name);
  // Where the director's standings label hierarchy lives before the win.
  eng::Object* hud = nullptr;
};

inline eng::Color Bytes(int r, int g, int b, int a) {
  return eng::Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                               static_cast<uint8_t>(a));
}

// The same turn, up to rounding (a set rotation is renormalised).
inline bool SameRotation(eng::Quat a, eng::Quat b) {
  const float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  return std::fabs(dot) > 1 - 1e-6f;
}

// A seed whose first draw of Range(0, max) is want (the game draws nothing before creation).
uint64_t SeedWithFirstDraw(int max, int want);

}  // namespace dropline::level_test
