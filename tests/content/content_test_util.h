#pragma once
// Games built with the real content: from the host (boot scene first) or straight into the race.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/host.h"
#include "content/content.h"
#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "game/level/level_director.h"

namespace content_test {

constexpr float kDt = 1.0f / 60;

// A host on an in-memory store, run until the race scene (1) is up; the store can be seeded
// for the first race through `before`.
struct RaceHost {
  std::unique_ptr<dropline::Host> host;
  std::ostringstream warnings;

  explicit RaceHost(const std::function<void(eng::PrefsStore&)>& before = {}, uint64_t seed = 1) {
    dropline::HostOptions o;
    o.seed = seed;
    host = dropline::CreateHost(std::move(o), warnings);
    if (before) before(*host->prefs);
    for (int i = 0; i < 600 && game().scene().BuildIndex() != dropline::content::kRaceScene; ++i) game().Frame(kDt);
  }
  eng::Game& game() { return *host->game; }
  eng::Scene& scene() { return host->game->scene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game().Frame(kDt);
  }
  void RunFor(double seconds) {
    const double end = game().Time() + seconds;
    while (game().Time() < end) game().Frame(kDt);
  }
};

template <class T>
T* FindBehaviour(eng::Scene& scene) {
  for (eng::Behaviour* b : scene.Behaviours())
    if (auto* t = dynamic_cast<T*>(b)) return t;
  return nullptr;
}

// Axis-aligned world bounds of a box collider.
struct Bounds {
  eng::Vec3 min, max;
  bool Contains(eng::Vec3 p, float slack = 1e-3f) const {
    return p.x >= min.x - slack && p.x <= max.x + slack && p.y >= min.y - slack && p.y <= max.y + slack &&
           p.z >= min.z - slack && p.z <= max.z + slack;
  }
};

inline Bounds WorldBounds(const eng::BoxCollider& box) {
  const eng::Transform& t = box.GetObject().transform();
  const eng::Vec3 half = eng::Vec3::Scale(box.size, t.LossyScale()) * 0.5f;
  const eng::Vec3 centre = t.Position() + t.Rotation() * eng::Vec3::Scale(box.center, t.LossyScale());
  Bounds b{centre, centre};
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int sz : {-1, 1}) {
        eng::Vec3 c = centre + t.Rotation() * eng::Vec3{half.x * sx, half.y * sy, half.z * sz};
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y), std::min(b.min.z, c.z)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y), std::max(b.max.z, c.z)};
      }
  return b;
}

}  // namespace content_test
