// The quick trigger sphere-box test against Bullet's own convex test.
#include "engine/physics/trigger_sphere_box.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

struct Placement {
  const char* name;
  btVector3 half;     // the box's half extents, margin inside
  btScalar margin;    // the box's margin
  btQuaternion turn;  // the box's rotation
  btScalar radius;    // the sphere's
  btVector3 centre;   // the sphere's centre in the box's frame, before the box's turn
};

const btVector3 kBoxAt(3, -1, 40);

std::vector<Placement> Placements() {
  const btQuaternion none = btQuaternion::getIdentity();
  const btQuaternion yaw(btVector3(0, 1, 0), btScalar(0.7));
  const btQuaternion tilt(btVector3(1, 2, -0.5).normalized(), btScalar(1.1));
  return {
      {"far off a face", {1, 2, 3}, 0.04f, none, 0.3f, {2.5f, 0, 0}},
      {"just past the reach of a face", {1, 2, 3}, 0.04f, none, 0.3f, {1.35f, 0.5f, 0}},
      {"inside the reach of a face", {1, 2, 3}, 0.04f, none, 0.3f, {1.31f, 0.5f, 0}},
      {"touching a face", {1, 2, 3}, 0.04f, none, 0.3f, {1.3f, 0.5f, 0}},
      {"sunk into a face", {1, 2, 3}, 0.04f, none, 0.3f, {1.1f, 0.5f, 0}},
      {"off an edge, in the rounding", {1, 2, 3}, 0.04f, none, 0.3f, {1.23f, 2.23f, 0}},
      {"off a corner, in the rounding", {1, 2, 3}, 0.04f, none, 0.3f, {1.2f, 2.2f, 3.2f}},
      {"off a corner, clear", {1, 2, 3}, 0.04f, none, 0.3f, {1.3f, 2.3f, 3.3f}},
      {"thin margin, near a face", {0.05f, 2, 2}, 0.01f, none, 0.2f, {0.27f, 1, -1}},
      {"turned box, near a face", {1, 2, 3}, 0.04f, yaw, 0.3f, {1.33f, -1, 2}},
      {"turned box, far", {1, 2, 3}, 0.04f, yaw, 0.3f, {1.8f, 2.4f, 3.5f}},
      {"tilted box, near an edge", {0.5f, 4, 1}, 0.04f, tilt, 0.25f, {0.7f, 4.05f, 0}},
      {"tilted box, near a corner", {0.5f, 4, 1}, 0.04f, tilt, 0.25f, {0.69f, 4.18f, 1.2f}},
      {"tilted box, clear", {0.5f, 4, 1}, 0.04f, tilt, 0.25f, {1.2f, -4.5f, 1.5f}},
      {"long wall, far along it", {0.5f, 1, 400}, 0.04f, yaw, 0.3f, {0.9f, 0.2f, 350}},
      {"long wall, near it far along", {0.5f, 1, 400}, 0.04f, yaw, 0.3f, {0.845f, 0.2f, -380}},
      {"tall wall, near its top", {1, 134, 28}, 0.04f, none, 0.3f, {1.31f, 130, 5}},
      {"tall wall, near its middle", {1, 134, 28}, 0.04f, none, 0.3f, {1.31f, 3, -20}},
      {"tall wall, near its foot", {1, 134, 28}, 0.04f, none, 0.3f, {1.31f, -100, 10}},
  };
}

struct Scene {
  btBoxShape box;
  btSphereShape sphere;
  btTransform boxPose, spherePose;
  explicit Scene(const Placement& p) : box(p.half), sphere(p.radius) {
    box.setMargin(p.margin);
    boxPose = btTransform(p.turn, kBoxAt);
    spherePose = btTransform(btQuaternion(btVector3(0, 0, 1), btScalar(0.3)), boxPose * p.centre);
  }
};

// What Bullet's convex test reports for the pair: its distance, or nothing past `reach`.
bool ConvexDistance(const Scene& s, btScalar reach, btScalar& distance) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector gjk(&s.sphere, &s.box, &simplex, &depth);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = s.spherePose;
  in.m_transformB = s.boxPose;
  const btScalar far = s.sphere.getMargin() + s.box.getMargin() + reach;
  in.m_maximumDistanceSquared = far * far;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  distance = out.m_distance;
  return out.m_hasResult;
}

TEST(TriggerSphereBox, GapMatchesBulletsConvexTest) {
  for (const Placement& p : Placements()) {
    SCOPED_TRACE(p.name);
    Scene s(p);
    const btScalar gap = eng::SphereBoxGap(s.sphere, s.spherePose, s.box, s.boxPose);
    btScalar distance = 0;
    ASSERT_TRUE(ConvexDistance(s, 10, distance));
    // Deep overlaps go to Bullet's penetration solver, whose depth is only roughly the gap.
    const btScalar tolerance = gap < -0.1f ? 0.05f : 2e-4f + 1e-5f * p.half.length();
    EXPECT_NEAR(gap, distance, tolerance);
  }
}

TEST(TriggerSphereBox, BeyondOnlyWhereTheConvexTestFindsNothing) {
  const btScalar reach = 0.02f;
  int beyond = 0, within = 0;
  for (const Placement& p : Placements()) {
    SCOPED_TRACE(p.name);
    Scene s(p);
    btScalar distance = 0;
    const bool found = ConvexDistance(s, reach, distance) && distance <= reach;
    const bool far = eng::SphereBoxBeyond(s.sphere, s.spherePose, s.box, s.boxPose, reach);
    if (far) {
      EXPECT_FALSE(found) << "distance " << distance;
    }
    // Where the convex test finds a point, the quick test must not have ruled it out; where the
    // gap is plainly past the reach, the quick test must see it.
    if (eng::SphereBoxGap(s.sphere, s.spherePose, s.box, s.boxPose) > 0.1f) {
      EXPECT_TRUE(far);
    }
    (far ? beyond : within)++;
  }
  EXPECT_GT(beyond, 3);
  EXPECT_GT(within, 3);
}

// Two collision worlds, one with the quick algorithm and one with Bullet's alone, moving the same
// sphere past the same box: every contact list must hold as many points at every step, and the
// same points up to rounding.
struct World {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::unique_ptr<eng::TriggerSphereBoxCreateFunc> quick;
  btBoxShape box;
  btSphereShape sphere;
  btCollisionObject wall, ball;

  World(bool useQuick, bool trigger, const Placement& p) : box(p.half), sphere(p.radius) {
    if (useQuick) {
      EXPECT_TRUE(eng::UseTriggerSphereBox(dispatcher, config, quick));
    }
    box.setMargin(p.margin);
    wall.setCollisionShape(&box);
    wall.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    wall.setWorldTransform(btTransform(p.turn, kBoxAt));
    ball.setCollisionShape(&sphere);
    int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    ball.setCollisionFlags(flags);
    ball.forceActivationState(DISABLE_DEACTIVATION);
    world.addCollisionObject(&wall);
    world.addCollisionObject(&ball);
  }
  ~World() {
    world.removeCollisionObject(&ball);
    world.removeCollisionObject(&wall);
  }

  void Place(const btTransform& t) {
    ball.setWorldTransform(t);
    world.performDiscreteCollisionDetection();
  }

  // How many points each contact list holds: what a trigger's events are made from.
  std::vector<int> Counts() {
    std::vector<int> counts;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      counts.push_back(dispatcher.getManifoldByIndexInternal(i)->getNumContacts());
    return counts;
  }

  // The points of the one contact list, sorted by depth.
  std::vector<btManifoldPoint> Points() {
    std::vector<btManifoldPoint> points;
    if (dispatcher.getNumManifolds() != 1) return points;
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(0);
    for (int j = 0; j < m->getNumContacts(); ++j) points.push_back(m->getContactPoint(j));
    std::sort(points.begin(), points.end(),
              [](const btManifoldPoint& x, const btManifoldPoint& y) { return x.m_distance1 < y.m_distance1; });
    return points;
  }

  const btCollisionAlgorithm* PairAlgorithm() {
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    return pairs.size() == 1 ? pairs[0].m_algorithm : nullptr;
  }
};

// The sphere's path: in from afar, grazing the box, through it, and back out, turning as it goes.
btTransform PathPose(const Placement& p, int step, int steps) {
  const btScalar t = btScalar(step) / btScalar(steps);
  const btScalar reachOut = p.half.x() + p.margin + p.radius;
  btVector3 local(reachOut + btScalar(0.6) * std::cos(btScalar(6.2831853) * t) - 0.25f,
                  p.half.y() * std::sin(btScalar(9.0) * t), p.half.z() * btScalar(1.1) * (2 * t - 1));
  btTransform box(p.turn, kBoxAt);
  return btTransform(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), btScalar(4) * t), box * local);
}

// Then jumps: in one step from touching to far out of reach and back, so kept points must go.
btTransform JumpPose(const Placement& p, uint32_t& seed) {
  auto next = [&](btScalar span) {
    seed = seed * 1664525u + 1013904223u;
    return span * (btScalar(seed >> 8) / btScalar(1 << 24) * 2 - 1);
  };
  const btVector3 room = p.half + btVector3(1, 1, 1) * (p.margin + p.radius + btScalar(0.15));
  btVector3 local(next(room.x()), next(room.y()), next(room.z()));
  // Most jumps land near a face, where the sphere touches or nearly touches.
  if (seed & 1u) local.setX(std::copysign(p.half.x() + p.margin + p.radius + next(btScalar(0.08)), local.x()));
  return btTransform(btQuaternion(btVector3(1, 0.4f, 0.1f).normalized(), next(3)), btTransform(p.turn, kBoxAt) * local);
}

TEST(TriggerSphereBox, TriggerContactListsMatchBulletsAlongAPath) {
  for (const Placement& p : Placements()) {
    SCOPED_TRACE(p.name);
    World plain(false, true, p), quick(true, true, p);
    const int steps = 4000, jumps = 2000;
    int touching = 0, apart = 0;
    uint32_t seed = 12345;
    for (int i = 0; i <= steps + jumps; ++i) {
      const btTransform t = i <= steps ? PathPose(p, i, steps) : JumpPose(p, seed);
      plain.Place(t);
      quick.Place(t);
      EXPECT_EQ(plain.Counts(), quick.Counts()) << "step " << i;
      const std::vector<btManifoldPoint> a = plain.Points(), b = quick.Points();
      ASSERT_EQ(a.size(), b.size());
      // Far along a long box Bullet's own points are off by centimetres (its simplex spans the
      // box's far corners): there only the counts, which the events are made of, must agree.
      for (size_t j = 0; j < a.size() && p.half.length() < 10; ++j) {
        EXPECT_NEAR(a[j].m_distance1, b[j].m_distance1, 2e-4f) << "step " << i;
        EXPECT_LT(a[j].m_positionWorldOnB.distance(b[j].m_positionWorldOnB), 2e-3f) << "step " << i;
        EXPECT_GT(a[j].m_normalWorldOnB.dot(b[j].m_normalWorldOnB), 0.999f) << "step " << i;
      }
      (a.empty() ? apart : touching)++;
    }
    EXPECT_GT(touching, 0);
    EXPECT_GT(apart, 0);
  }
}

TEST(TriggerSphereBox, OnlyTriggerPairsGetTheQuickAlgorithm) {
  const Placement p = Placements()[3];
  World solid(true, false, p), trigger(true, true, p), plain(false, true, p);
  const btTransform t(btQuaternion::getIdentity(), btTransform(p.turn, kBoxAt) * p.centre);
  solid.Place(t);
  trigger.Place(t);
  plain.Place(t);
  ASSERT_NE(solid.PairAlgorithm(), nullptr);
  ASSERT_NE(trigger.PairAlgorithm(), nullptr);
  ASSERT_NE(plain.PairAlgorithm(), nullptr);
  EXPECT_EQ(typeid(*solid.PairAlgorithm()), typeid(btConvexConvexAlgorithm));
  EXPECT_EQ(typeid(*plain.PairAlgorithm()), typeid(btConvexConvexAlgorithm));
  EXPECT_NE(typeid(*trigger.PairAlgorithm()), typeid(btConvexConvexAlgorithm));
}

}  // namespace
