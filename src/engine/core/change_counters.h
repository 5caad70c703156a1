#pragma once
// What the engine's cached answers depend on. One set per game, so that two games in one process
// never see each other's changes. Each counter only grows; a cache keeps the value it was made
// at and stands while the counter still reads it.
#include <cstdint>
#include <string_view>

namespace eng {

struct ChangeCounters {
  // An object shown, hidden or re-parented. Read by Object::ActiveInHierarchy, Scene::Find with a
  // kept answer, and the first-frame scan (a hidden behaviour may be shown).
  uint64_t hierarchy = 0;
  // A component enabled or disabled. Read by the first-frame scan (a disabled behaviour may be
  // enabled).
  uint64_t enables = 0;
  // An object made, renamed or destroyed. Read by Scene::Find with a kept answer.
  uint64_t names = 0;
  // A behaviour registered with the live scene. Read by the first-frame scan.
  uint64_t registered = 0;
  // An object destroyed. Read by the sweep of routines whose object has gone.
  uint64_t destroyed = 0;
  // Scene loads are counted by the game (Game::SceneLoads) and read beside these.
};

// Whether games check every cached answer against a fresh one (GameConfig::verifyCaches starts
// from it): off in the game, on in the test binaries, which link their own definition.
bool VerifyCachesByDefault();

// A cached answer differed from a fresh one: a change was not counted. Says which and aborts.
[[noreturn]] void CacheMismatch(std::string_view cache, std::string_view detail);

}  // namespace eng
