// The landing ray answers from the box it last hit only where the physics world's ray would hit
// too: random rays around a turned, scaled wall with a block on it, each compared with Bullet.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_world.h"
#include "game/runners/wall_ray.h"

namespace {

using dropline::WallRay;
using eng::Vec3;
using phys_test::World;

constexpr uint32_t kMask = 1u << 8;

struct Wall {
  World w;
  eng::Object& map = w.Make("Map", {3, -2, 1});
  eng::BoxCollider* wall = nullptr;

  Wall() {
    map.transform().SetLocalRotation(eng::Quat::Euler(0, 90, 0) * eng::Quat::Euler(0, 7, 0));
    map.transform().SetLocalScale({1.5f, 1, 1});
    eng::Object& o = w.Make("Wall", {0, 5, 0.5f}, &map);
    o.layer = 8;
    wall = &o.Add<eng::BoxCollider>();
    wall->size = {6, 12, 1};
    wall->center = {0.2f, 0, 0};
    eng::Object& block = w.Make("Block", {1, 6, -0.5f}, &map);
    block.layer = 8;
    block.Add<eng::BoxCollider>().size = {1, 1, 1};
    eng::Object& other = w.Make("OtherLayer", {-1, 3, -1}, &map);
    other.Add<eng::BoxCollider>().size = {1, 1, 1};
    w.Steps(1);
  }
  // A point in front of the wall's face, `out` units away from it.
  Vec3 Front(float x, float y, float out) { return map.transform().TransformPoint({x, y, -out}); }
  Vec3 Into() { return map.transform().Forward(); }
  bool Cast(Vec3 o, Vec3 d, float length) { return w.physics().Raycast(o, d, length, kMask).hit; }
};

// A ray straight at the middle of the face: the physics world's hit is remembered.
WallRay Primed(Wall& s) {
  WallRay ray;
  EXPECT_TRUE(ray.Hits(s.w.scene(), s.Front(-1.5f, 3, 3), s.Into(), 8, kMask));
  EXPECT_EQ(ray.Casts(), 1);
  return ray;
}

TEST(WallRay, AgreesWithThePhysicsWorldOnRandomRaysAndAnswersMostHitsFromTheBox) {
  Wall s;
  const WallRay primed = Primed(s);
  eng::Random random(17);
  auto in = [&](float lo, float hi) { return lo + (hi - lo) * random.Value(); };
  int fromBox = 0, hits = 0;
  for (int i = 0; i < 20000; ++i) {
    SCOPED_TRACE(i);
    // Around the face and past its edges, from in front, from inside and from behind the wall.
    Vec3 origin = s.Front(in(-7, 7), in(-2, 13), i % 2 ? in(-1.5f, 9) : in(-0.2f, 0.3f));
    Vec3 dir = s.Into() + Vec3{in(-0.6f, 0.6f), in(-0.6f, 0.6f), in(-0.6f, 0.6f)};
    if (i % 7 == 0) dir = Vec3{in(-1, 1), in(-1, 1), in(-1, 1)};
    const float length = in(0, 9);
    WallRay ray = primed;
    const bool got = ray.Hits(s.w.scene(), origin, dir, length, kMask);
    ASSERT_EQ(got, s.Cast(origin, dir, length));
    if (ray.Casts() == primed.Casts()) ++fromBox;
    hits += got;
  }
  // The shortcut is taken for a good share of the hits, not never.
  EXPECT_GT(fromBox, hits / 4);
  EXPECT_GT(hits, 2000);
}

TEST(WallRay, AsksThePhysicsWorldWhenTheBoxMayHaveChanged) {
  struct Case {
    const char* name;
    void (*change)(Wall&);
    bool hits;
    int casts;  // after the priming cast and two more rays
  };
  const Case cases[] = {
      {"nothing changed", [](Wall&) {}, true, 1},
      {"hidden", [](Wall& s) { s.wall->GetObject().SetActive(false); }, false, 3},
      {"switched off", [](Wall& s) { s.wall->SetEnabled(false); }, false, 3},
      {"moved away and stepped",
       [](Wall& s) {
         s.map.transform().SetPosition({40, 0, 0});
         s.w.Steps(1);
       },
       false, 3},
      // Seen by the physics world at its next step; the new box is remembered from then on.
      {"grown and stepped",
       [](Wall& s) {
         s.wall->size = {6, 12, 3};
         s.w.Steps(1);
       },
       true, 2},
      {"another layer and stepped",
       [](Wall& s) {
         s.wall->GetObject().layer = 3;
         s.w.Steps(1);
       },
       false, 3},
      {"destroyed",
       [](Wall& s) {
         s.w.scene().Destroy(&s.wall->GetObject());
         s.w.game.Frame(0);
       },
       false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wall s;
    WallRay ray = Primed(s);
    const Vec3 origin = s.Front(-1.5f, 3.2f, 2.5f), into = s.Into();
    c.change(s);
    EXPECT_EQ(ray.Hits(s.w.scene(), origin, into, 8, kMask), c.hits);
    EXPECT_EQ(ray.Hits(s.w.scene(), origin, into, 8, kMask), s.Cast(origin, into, 8));
    EXPECT_EQ(ray.Casts(), c.casts);
  }
}

TEST(WallRay, CastsWhileTheWorldWaitsToSync) {
  Wall s;
  WallRay ray = Primed(s);
  // A new block right in front of the face: the ray would still hit, but the world syncs first.
  s.w.Box("Fresh", s.Front(-1.5f, 3, 1), {1, 1, 1}).GetObject().layer = 8;
  ASSERT_TRUE(s.w.physics().SyncPending());
  EXPECT_TRUE(ray.Hits(s.w.scene(), s.Front(-1.5f, 3, 3), s.Into(), 8, kMask));
  EXPECT_EQ(ray.Casts(), 2);
  EXPECT_FALSE(s.w.physics().SyncPending());
}

}  // namespace
