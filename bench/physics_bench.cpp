// One physics step of a race-sized world: four capsule runners with three trigger sensors each
// on a wall of about 300 static boxes, events included. The bare Bullet world of the same
// shapes shows what the engine layer adds on top.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kLanes[4] = {-6, -2, 2, 6};
constexpr int kWallSegments = 60;
constexpr int kObstacleRows = 60;
// Runner 0 starts here and every runner restarts here, one unit above the centre of the top
// obstacle row at 8 + 59 * 4 = 244.
constexpr float kTop = 245;

struct Box {
  eng::Vec3 position, size;
  const char* tag;
  bool trigger;
};

// Wall segments, obstacles and corners in the lanes, the finish and the terrain.
std::vector<Box> Course() {
  std::vector<Box> out;
  // Segments 4.2 high and 4.2 apart tile without gaps from y = 0 to 252. Their face towards the
  // runners is at z = 0.5.
  for (int i = 0; i < kWallSegments; ++i) out.push_back({{0, 2.1f + i * 4.2f, 1}, {20, 4.2f, 1}, "LeftWall", false});
  for (int row = 0; row < kObstacleRows; ++row)
    for (int lane = 0; lane < 4; ++lane) {
      // Shifts the box by -0.6, 0 or 0.6 from the lane's middle: in lane 1, row 0 gives x = -2 and
      // row 1 gives -1.4.
      float x = kLanes[lane] + ((row + lane) % 3 - 1) * 0.6f;
      // A corner falls where row + lane divides by 4, so each row has exactly one: lane 0 in row
      // 0, lane 3 in row 1.
      out.push_back({{x, 8.0f + row * 4.0f, 0.1f}, {1.2f, 0.6f, 0.8f}, (row + lane) % 4 ? "Obs" : "Corner", false});
    }
  out.push_back({{0, 4, 0}, {20, 1, 4}, "Finish", true});
  out.push_back({{0, -0.5f, 0}, {30, 1, 30}, "Terrain", false});
  return out;
}

// One trigger volume carried by a runner, placed relative to the runner's centre. The bare
// benchmark reads only the offsets from this table.
struct Sensor {
  eng::Vec3 local;
  bool sphere;
  eng::Vec3 size;  // sphere: radius in x
};
constexpr Sensor kSensors[3] = {
    {{0, -1.2f, 0.4f}, true, {0.3f, 0, 0}},
    {{0, -3, 0.3f}, false, {0.8f, 3, 0.8f}},
    {{0, 0, 0}, true, {0.6f, 0, 0}},
};

// Sits on each runner and each sensor, 16 in all, so that event delivery ends in a real handler
// and can be reported as a rate.
class CountEvents : public eng::Cloneable<CountEvents, eng::Behaviour> {
 public:
  int64_t count = 0;
  void OnTriggerEnter(eng::Collider&) override { ++count; }
  void OnTriggerLeave(eng::Collider&) override { ++count; }
  void OnContactEnter(eng::Collider&) override { ++count; }
};

// What the controllers do, roughly: kick off the wall now and then, start again at the top.
template <class SetVelocity, class GetY, class Teleport>
void Drive(int64_t step, SetVelocity setVelocity, GetY y, Teleport teleport) {
  for (int i = 0; i < 4; ++i) {
    // The runners take turns: runner 0 is kicked at step 0, runner 3 at 10, runner 2 at 20 and
    // runner 1 at 30, then again every 40 steps. The wall lies towards positive z, so -12 throws
    // the runner off it.
    if ((step + i * 10) % 40 == 0) setVelocity(i, eng::Vec3{0, -2, -12});
    if (y(i) < 10) teleport(i, eng::Vec3{kLanes[i], kTop, -0.3f});
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Scene& scene = game.scene();
  for (const Box& b : Course()) {
    eng::Object& o = scene.Create(b.tag);
    o.tag = b.tag;
    o.transform().SetPosition(b.position);
    auto& box = o.Add<eng::BoxCollider>();
    box.size = b.size;
    box.isTrigger = b.trigger;
  }
  std::vector<eng::Rigidbody*> runners;
  std::vector<CountEvents*> counters;
  for (int i = 0; i < 4; ++i) {
    eng::Object& o = scene.Create("Runner");
    // Heights of 245, 215, 185 and 155 keep the runners at different rows, so their returns to the
    // top do not all fall on one step.
    o.transform().SetPosition({kLanes[i], kTop - i * 30.0f, -0.3f});
    auto& capsule = o.Add<eng::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.friction = 0.2f;
    auto& body = o.Add<eng::Rigidbody>();
    body.linearDrag = 1;
    auto& spring = o.Add<eng::AxisSpring>();
    spring.stiffness = {0, 0, 16};
    spring.damping = {0, 0, 2};
    // Measured from the start at z = -0.3, this puts the anchor at 0.3. A capsule of radius 0.4
    // meets the wall face at z = 0.1, so the spring keeps pressing it on.
    spring.anchorOffset = {0, 0, 0.6f};
    counters.push_back(&o.Add<CountEvents>());
    for (const Sensor& s : kSensors) {
      eng::Object& child = scene.Create("Sensor", &o);
      child.transform().SetLocalPosition(s.local);
      eng::Collider* c;
      if (s.sphere) {
        auto& sphere = child.Add<eng::SphereCollider>();
        sphere.radius = s.size.x;
        c = &sphere;
      } else {
        auto& box = child.Add<eng::BoxCollider>();
        box.size = s.size;
        c = &box;
      }
      c->isTrigger = true;
      counters.push_back(&child.Add<CountEvents>());
    }
    runners.push_back(&body);
  }
  eng::PhysicsWorld& world = scene.Physics();
  int64_t step = 0;
  auto drive = [&] {
    // The increment makes step the number of calls so far, which the events figure below divides
    // by.
    Drive(
        step++, [&](int i, eng::Vec3 v) { runners[i]->SetVelocity(v); },
        [&](int i) { return runners[i]->GetObject().transform().Position().y; },
        [&](int i, eng::Vec3 p) { runners[i]->GetObject().transform().SetPosition(p); });
  };
  for (int i = 0; i < 200; ++i) {  // settle into the steady state
    drive();
    world.Step(kStep);
  }
  for (auto _ : state) {
    drive();
    world.Step(kStep);
  }
  // Counts and steps both include the 200 settling steps, so the rate is an average over the whole
  // run and not just the timed part.
  int64_t events = 0;
  for (auto* c : counters) events += c->count;
  state.counters["events/step"] = static_cast<double>(events) / static_cast<double>(step);
}
BENCHMARK(BM_PhysicsStep);

// The same shapes straight in Bullet: no layer filter, no event pass, no pose sync.
void BM_BareBulletStep(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // The world keeps pointers to the four objects above, so they are declared first and destroyed
  // after it.
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  // Bullet then refreshes bounding boxes for active objects only. Together with the sleeping state
  // given to the course boxes below, this spares some 300 updates a step.
  world.setForceUpdateAllAabbs(false);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const Box& b : Course()) {
    // Bullet takes half extents, while Box holds full sizes.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {b.position.x, b.position.y, b.position.z}));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (b.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->forceActivationState(ISLAND_SLEEPING);
    // Masking static against static keeps touching course boxes from forming pairs with one
    // another.
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
  }
  // Bullet's capsule height runs between the centres of the caps: 1.8 in all less two radii of 0.4
  // leaves 1.0.
  btCapsuleShape capsule(0.4f, 1.0f);
  btSphereShape small(0.3f), large(0.6f);
  btBoxShape lookAhead(btVector3(0.4f, 1.5f, 0.4f));
  // The order must follow kSensors, because index s picks the shape here and the offset there. The
  // sizes are written out by hand, so a change in one place needs the other.
  btCollisionShape* sensorShapes[3] = {&small, &lookAhead, &large};
  std::vector<std::unique_ptr<btRigidBody>> runners;
  std::vector<btCollisionObject*> sensors;
  for (int i = 0; i < 4; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), {kLanes[i], kTop - i * 30.0f, -0.3f}));
    body->setAngularFactor(0);
    body->setFriction(0.1f);
    // A body that comes to rest must not fall asleep, or later steps would measure less work.
    body->forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body.get());
    for (int s = 0; s < 3; ++s) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(sensorShapes[s]);
      o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o->forceActivationState(DISABLE_DEACTIVATION);
      // The dynamics world's default masks would keep these kinematic sensors off the walls.
      world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      body->setIgnoreCollisionCheck(o.get(), true);  // a runner's sensors never test its capsule
      sensors.push_back(o.get());
      objects.push_back(std::move(o));
    }
    runners.push_back(std::move(body));
  }
  int64_t step = 0;
  auto stepOnce = [&] {
    Drive(
        step++,
        [&](int i, eng::Vec3 v) {
          runners[i]->setLinearVelocity({v.x, v.y, v.z});
        },
        [&](int i) { return runners[i]->getWorldTransform().getOrigin().y(); },
        [&](int i, eng::Vec3 p) {
          runners[i]->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        });
    for (int i = 0; i < 4; ++i) {
      btRigidBody& b = *runners[i];
      btVector3 p = b.getWorldTransform().getOrigin();
      btVector3 v = b.getLinearVelocity();
      // Stands in for the engine body's linearDrag of 1: each step keeps 1 - 0.02 = 0.98 of the
      // velocity.
      b.setLinearVelocity(v * (1 - kStep));
      // Bullet clears forces at the end of stepSimulation, so the spring is applied anew each
      // step. At z = -0.3 and at rest it pushes with 16 * 0.6 = 9.6.
      b.applyCentralForce({0, 0, 16 * (0.3f - p.z()) - 2 * v.z()});  // anchor: start + offset
      for (int s = 0; s < 3; ++s) {
        const eng::Vec3& l = kSensors[s].local;
        // Sensors are separate objects and must be moved by hand. Adding the plain offset is
        // enough because the angular factor of 0 keeps the runners from turning.
        sensors[i * 3 + s]->setWorldTransform(btTransform(btQuaternion::getIdentity(), p + btVector3(l.x, l.y, l.z)));
      }
    }
    // With 0 substeps Bullet advances by exactly the time given, in one step, instead of dividing
    // it into its own fixed steps.
    world.stepSimulation(kStep, 0);
  };
  for (int i = 0; i < 200; ++i) stepOnce();
  for (auto _ : state) stepOnce();
  // The world outlives both vectors, as it was declared earlier, so it must let go of its raw
  // pointers before they free the objects.
  for (auto& b : runners) world.removeRigidBody(b.get());
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BareBulletStep);

}  // namespace
