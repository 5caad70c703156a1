// The runner templates: the player's and the three rivals', each a rigid body held by its rope
// set-up toward the wall plane and its lane, with its contact sensors as children.
#include <algorithm>

#include "content/content.h"
#include "content/course.h"
#include "engine/anim/animation.h"
#include "engine/physics/physics.h"
#include "engine/render/figure.h"
#include "game/presentation/hanging_rope.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/hold_feedback.h"
#include "game/runners/look_ahead_sensor.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_character.h"
#include "game/runners/rival_controller.h"
#include "game/runners/rope_guide_line.h"
#include "game/runners/side_sensor.h"
#include "game/runners/wall_sensor.h"
#include "game/vocabulary.h"

namespace dropline::content {

namespace {

using eng::Object;
using eng::Vec3;

eng::BoxCollider& TriggerBox(Object& o, Vec3 centre, Vec3 size) {
  auto& box = o.Add<eng::BoxCollider>();
  box.isTrigger = true;
  box.center = centre;
  box.size = size;
  return box;
}

// What every runner has: body, capsule, rope spring, animation, figure, wall and side sensors
// and the effect shown after an obstacle hit.
struct RunnerParts {
  Object* root;
  Object* wallSensor;
  Object* effect;
  eng::AnimationController* anim;
};

RunnerParts MakeRunner(eng::Scene& t, const std::string& name, int slot, int layer, const tuning::RunnerPhysics& phys,
                       eng::Material* bodyMaterial) {
  Object& root = t.Create(name);
  root.tag = tags::kRunner;  // the finish line counts colliders with this tag
  root.layer = layer;

  auto& body = root.Add<eng::Rigidbody>();
  body.mass = phys.mass;
  body.linearDrag = phys.linearDrag;
  body.freezeRotation = true;

  auto& capsule = root.Add<eng::CapsuleCollider>();
  capsule.radius = tuning::kRunnerRadius;
  capsule.height = tuning::kRunnerHeight;
  capsule.friction = phys.friction;

  // Anchored in world coordinates: the wall plane (a little inside it) and the lane centre.
  // Height is free, so a respawn anywhere on the course is pulled back to the same line.
  auto& spring = root.Add<eng::AxisSpring>();
  spring.stiffness = {phys.wallStiffness, 0, phys.laneStiffness};
  spring.damping = {phys.wallDamping, 0, phys.laneDamping};
  const Vec3 spawn = SpawnPoint(slot);
  spring.anchor = {RestX() + tuning::kRestGap + phys.press, 0, spawn.z};
  spring.anchorSet = true;

  auto& anim = root.Add<eng::AnimationController>();
  anim.states = {anims::kJump, anims::kFinishJump, anims::kDeath, anims::kFinish};

  // Drawn as the climber, posed by `anim`, with the player's hold and hits shown on it.
  auto& look = root.Add<eng::FigureLook>();
  look.height = tuning::kRunnerHeight;
  look.material = bodyMaterial;
  const eng::Color suit = bodyMaterial->color;
  look.skin = {0.96f, 0.8f, 0.66f, 1};
  look.legs = {suit.r * 0.45f, suit.g * 0.45f, suit.b * 0.5f, suit.a};
  look.pose = &anim;
  look.moves = {anims::kJump, anims::kFinishJump, anims::kDeath, anims::kFinish};
  look.slideFlag = HoldFeedback::kSlideFlag;
  look.flashFlag = HitFeedback::kFlashFlag;
  look.flashEmission = {0.95f, 0.9f, 0.8f, 1};

  Object& wall = t.Create("GlobalCollObject", &root);
  wall.layer = layer;
  wall.transform().SetLocalPosition({0, 0, tuning::kWallSensorForward});
  auto& sphere = wall.Add<eng::SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = tuning::kWallSensorRadius;
  sphere.overlapTags = WallSensor::TagsHeard();
  wall.Add<WallSensor>();

  Object& side = t.Create("EnemySensor", &root);
  side.tag = tags::kSideSensor;
  side.layer = tuning::kSideSensorLayer;
  TriggerBox(side, {}, tuning::kSideSensorSize).overlapTags = SideSensor::TagsHeard();
  side.Add<SideSensor>().wallSensorObject = &wall;

  Object& effect = t.Create("HitEffect", &root);
  effect.transform().SetLocalPosition({0, 1.0f, -0.3f});
  auto& stars = effect.Add<eng::ParticleEffect>();
  stars.kind = eng::EffectKind::Stars;
  stars.color = {1, 0.9f, 0.3f, 1};
  stars.duration = 1;
  stars.radius = 0.8f;
  stars.particles = 24;
  effect.SetActive(false);

  return {&root, &wall, &effect, &anim};
}

// The player's climber answers a hold and a hit at once, on screen and in sound.
void AddFeedback(eng::Scene& t, Object& root, PlayerController& controller, eng::AnimationController& anim) {
  // Sparks off the descender at the climber's waist, on the camera's side of the body.
  Object& sparks = t.Create("RopeSlide", &root);
  sparks.transform().SetLocalPosition({0, 0.1f, -0.5f});
  auto& slide = sparks.Add<eng::ParticleEffect>();
  slide.kind = eng::EffectKind::Sparks;
  slide.color = {1, 0.75f, 0.3f, 1};
  slide.duration = 0.5f;
  slide.radius = 0.8f;
  slide.particles = 32;

  Object& burstObject = t.Create("HitBurst", &root);
  auto& burst = burstObject.Add<eng::ParticleEffect>();
  burst.kind = eng::EffectKind::Burst;
  burst.color = {1, 0.95f, 0.8f, 1};
  burst.duration = 0.45f;
  burst.loop = false;
  burst.radius = 1.2f;
  burst.particles = 36;

  auto& hold = root.Add<HoldFeedback>();
  hold.climber = &controller;
  hold.animator = &anim;
  hold.slideParticles = &slide;
  auto& hit = root.Add<HitFeedback>();
  hit.climber = &controller;
  hit.animator = &anim;
  hit.burst = &burstObject;
}

Object& MakePlayer(eng::Scene& t, const Library& lib) {
  RunnerParts p = MakeRunner(t, names::kDefaultPlayerName, names::kPlayerSlot, tuning::kPlayerLayer,
                             tuning::kPlayerPhysics, lib.playerBody);
  Object& root = *p.root;

  Object& dummy = t.Create("Feet", &root);
  dummy.transform().SetLocalPosition({0, -0.5f * tuning::kRunnerHeight, 0});

  // The two ropes: one up to above the spawn point, one down to the foot of the wall.
  Object& up = t.Create("RopeUp", &root);
  up.transform().SetLocalPosition({0, 0.8f, 0.15f});
  auto& upLine = up.Add<eng::LineRenderer>();
  upLine.width = 0.07f;
  upLine.material = lib.ropePlayer;
  up.Add<RopeGuideLine>().anchorOffset = {0, 50, 0};  // above the spawn point

  Object& down = t.Create("RopeDown", &root);
  down.transform().SetLocalPosition({0, -0.1f, 0.1f});
  auto& downLine = down.Add<eng::LineRenderer>();
  downLine.width = 0.05f;
  downLine.material = lib.ropeDown;
  down.Add<RopeGuideLine>().anchorOffset = {-2, -250, 0};  // below and beside the spawn point

  Object& strap = t.Create("Harness", &root);
  strap.transform().SetLocalPosition({0, 0.1f, 0.3f});
  auto& strapMesh = strap.Add<eng::MeshRenderer>();
  strapMesh.size = {0.7f, 0.12f, 0.12f};
  strapMesh.material = lib.ropeStrap;

  // Held still until the countdown's GO enables it: on the ledge nothing else moves it.
  auto& controller = root.Add<PlayerController>();
  controller.wallSensorObject = p.wallSensor;
  controller.animator = p.anim;
  controller.feet = &dummy;
  controller.hitEffect = p.effect;
  controller.ropeUpMaterial = lib.ropePlayer;
  controller.ropeDownMaterial = lib.ropeDown;
  controller.strapMaterial = lib.ropeStrap;
  controller.SetEnabled(false);
  AddFeedback(t, root, controller, *p.anim);
  return root;
}

// How far a jump drops before the runner is back at the wall: the point-mass model of the
// physics world (drag, then the rope spring and gravity, semi-implicit steps).
float JumpDrop(const tuning::RunnerPhysics& p, float down, float back) {
  const float dt = tuning::kPhysicsStep;
  float u = 0, vu = back, y = 0, vy = -down;  // u: distance out from the wall
  bool left = false;
  for (int i = 0; i < 1000; ++i) {
    const float keep = std::max(0.0f, 1 - p.linearDrag * dt);
    vu = vu * keep - p.wallStiffness * (u + p.press) * dt;
    vy = vy * keep - tuning::kGravity * dt;
    u += vu * dt;
    y += vy * dt;
    left = left || u > tuning::kWallSensorReach;
    if (left && u <= 0) break;
  }
  return -y;
}

Object& MakeRival(eng::Scene& t, const Library& lib, int rival) {
  const std::string name = "Npc" + std::to_string(rival);
  RunnerParts p = MakeRunner(t, name, rival, tuning::kRivalLayer, tuning::kRivalPhysics[static_cast<size_t>(rival - 1)],
                             lib.rivalBodies[static_cast<size_t>(rival - 1)]);
  Object& root = *p.root;

  const tuning::RunnerPhysics& phys = tuning::kRivalPhysics[static_cast<size_t>(rival - 1)];
  const float full = JumpDrop(phys, tuning::kRivalFullJumpDown, tuning::kRivalJumpBack);
  const float light = JumpDrop(phys, tuning::kRivalLightJumpDown, tuning::kRivalJumpBack);
  Object& look = t.Create("LookAhead", &root);
  look.layer = tuning::kRivalLayer;
  TriggerBox(look, {0, -full, tuning::kLookAheadForward}, tuning::kLookAheadSize).overlapTags =
      LookAheadSensor::TagsHeard(true);
  auto& obs = look.Add<LookAheadSensor>();

  Object& lookDouble = t.Create("LookAheadDouble", &root);
  lookDouble.layer = tuning::kRivalLayer;
  TriggerBox(lookDouble, {0, -light, tuning::kLookAheadForward}, tuning::kLookAheadSize).overlapTags =
      LookAheadSensor::TagsHeard(false);
  lookDouble.Add<LookAheadSensor>().countsCorners = false;

  // The rival's rope, from its hands straight up to the top of the wall.
  Object& rope = t.Create("Rope", &root);
  rope.transform().SetLocalPosition({0, 0.8f, 0.15f});
  auto& ropeLine = rope.Add<eng::LineRenderer>();
  ropeLine.width = 0.06f;
  ropeLine.material = lib.rivalRope;
  auto& hang = rope.Add<HangingRope>();
  hang.anchorHeight = WorldHeight(tuning::kSpawnHeight + tuning::kWallTopAboveSpawn);
  hang.anchorX = WallFaceX() - 0.15f;

  auto& npc = root.Add<RivalController>();
  npc.wallSensorObject = p.wallSensor;
  npc.lookAhead = &obs;
  npc.animator = p.anim;
  npc.hitEffect = p.effect;
  npc.SetEnabled(false);

  // Each race draws the rival's drag, look-ahead reach, lateness and escape chance; the
  // look-ahead is placed from the full-jump drop at the drawn drag.
  const tuning::RivalCharacterSpans& spans = tuning::kRivalCharacter;
  auto& character = root.Add<RivalCharacter>();
  character.drag = {spans.drag.min, spans.drag.max};
  character.reach = {spans.reach.min, spans.reach.max};
  character.lateness = {spans.lateness.min, spans.lateness.max};
  character.escape = {spans.escape.min, spans.escape.max};
  constexpr int kDropSamples = 9;
  for (int i = 0; i < kDropSamples; ++i) {
    tuning::RunnerPhysics drawn = phys;
    drawn.linearDrag = character.drag.At(static_cast<float>(i) / (kDropSamples - 1));
    character.fullJumpDrop.push_back(JumpDrop(drawn, tuning::kRivalFullJumpDown, tuning::kRivalJumpBack));
  }
  character.controller = &npc;
  character.lookAhead = &obs;
  return root;
}

}  // namespace

void BuildRunnerTemplates(eng::Game& game, Library& lib) {
  eng::Scene& t = game.templates();
  lib.player = &MakePlayer(t, lib);
  for (int k = 1; k <= 3; ++k) lib.rivals[static_cast<size_t>(k - 1)] = &MakeRival(t, lib, k);
}

}  // namespace dropline::content
