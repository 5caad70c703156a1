#pragma once
// A behaviour that writes every callback it gets into a shared log, and small helpers for the
// core tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game.h"

namespace core_test {

// Declare a Log before the Game that writes into it: objects still log while the game closes.
using Log = std::vector<std::string>;

class Probe : public eng::Cloneable<Probe, eng::Behaviour> {
 public:
  Probe() = default;
  Probe(Log* log, std::string id) : log(log), id(std::move(id)) {}

  Log* log = nullptr;
  std::string id;
  int value = 0;
  eng::Ref<eng::Object> target;
  eng::Ref<Probe> partner;
  std::function<void(Probe&)> onCreate;
  std::function<void(Probe&)> onFrame;

  void OnCreate() override {
    Note("create");
    if (onCreate) onCreate(*this);
  }
  void OnFirstFrame() override { Note("first"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnFrame() override {
    Note("frame");
    if (onFrame) onFrame(*this);
  }
  void OnFocus(bool has) override { Note(has ? "focus" : "blur"); }
  void OnPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  // Detached also runs when a kept object moves to the next scene; only destruction is noted.
  void Detached() override {
    if (GetObject().Destroyed()) Note("destroyed");
  }
  void RemapRefs(const eng::RefRemap& remap) override {
    remap(target);
    remap(partner);
  }

  void Note(const std::string& what) {
    if (log) log->push_back(id + ":" + what);
  }
};

// 1/32 s frames and physics steps are exact in binary, so frame counts are exact.
constexpr float kDt = 1.0f / 32;
inline eng::GameConfig ExactConfig() {
  eng::GameConfig c;
  c.fixedStep = kDt;
  return c;
}

inline Probe& AddProbe(eng::Object& o, Log& log, const std::string& id) { return o.Add<Probe>(&log, id); }

inline int Count(const Log& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// The entries of one probe, in order.
inline Log Of(const Log& log, const std::string& id) {
  Log out;
  for (const auto& e : log)
    if (e.rfind(id + ":", 0) == 0) out.push_back(e);
  return out;
}

// Waits, then notes `what`.
inline eng::Routine NoteAfter(Log* log, std::string what, double seconds) {
  co_await eng::Wait{seconds};
  log->push_back(what);
}

inline void Frames(eng::Game& game, int n, float dt = kDt) {
  for (int i = 0; i < n; ++i) game.Frame(dt);
}

inline void ExpectNear(eng::Vec3 actual, eng::Vec3 expected, const std::string& what = "") {
  constexpr float kTol = 1e-5f;
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

}  // namespace core_test
