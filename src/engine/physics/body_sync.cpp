// One body brought up to date before a step (its mass and flags, a pose set by the game, its
// velocity, forces and spring) and read back after one (pose and velocity), with the followers
// that sit at its pose.
#include <algorithm>

#include "engine/physics/shapes.h"
#include "engine/physics/world_access.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

btVector3 Inertia(BodyRec& b, btScalar m) {
  btVector3 inertia(0, 0, 0);
  if (b.freeze) return inertia;
  // A ball of radius 0.5: shapeless bodies still turn.
  if (b.parts.empty()) return btVector3(1, 1, 1) * (0.4f * m * 0.25f);
  b.compound.calculateLocalInertia(m, inertia);
  return inertia;
}

void ApplyMass(BodyRec& b) {
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    return;
  }
  btScalar m = std::max(1e-6f, b.mass);
  body.setMassProps(m, Inertia(b, m));
  body.setCollisionFlags(0);
}

void ApplyProps(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  b.mass = rb.mass;
  b.kinematic = rb.IsKinematic();
  b.freeze = rb.freezeRotation;
  body.setCollisionShape(b.parts.empty() ? static_cast<btCollisionShape*>(&b.empty) : &b.compound);
  ApplyMass(b);
  body.setFlags(BT_DISABLE_WORLD_GRAVITY);
  body.setAngularFactor(b.freeze ? 0 : 1);
  if (b.freeze) body.setAngularVelocity(btVector3(0, 0, 0));
  body.updateInertiaTensor();
  if (!b.parts.empty()) {
    body.setFriction(b.parts.front()->friction);
    body.setRestitution(b.parts.front()->restitution);
  }
  body.setDamping(0, 0);
  body.forceActivationState(DISABLE_DEACTIVATION);
  b.propsDirty = false;
}

// True when the body left the world to take new props: mass and collision flags are read when
// a body joins the world, so it joins anew.
bool RefreshProps(btDiscreteDynamicsWorld& world, BodyRec& b) {
  const Rigidbody& rb = *b.rb;
  if (rb.mass != b.mass || rb.IsKinematic() != b.kinematic || rb.freezeRotation != b.freeze) b.propsDirty = true;
  if (!b.shapeDirty && !b.propsDirty) return false;
  if (b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
  ApplyProps(b);
  b.shapeDirty = false;
  return true;
}

// The spring's pull per axis, for a body of mass `mass` at `p` moving at `v`; the anchor is
// taken at the first step unless set.
Vec3 SpringForce(AxisSpring& s, float mass, Vec3 p, Vec3 v) {
  if (!s.anchorSet) {
    s.anchor = p + s.anchorOffset;
    s.anchorSet = true;
  }
  float m = std::max(1e-6f, mass);
  auto axis = [&](float k, float c, float anchor, float pos, float vel) {
    return (k > 0 || c > 0) ? m * (k * (anchor - pos) - c * vel) : 0.0f;
  };
  return Vec3{axis(s.stiffness.x, s.damping.x, s.anchor.x, p.x, v.x),
              axis(s.stiffness.y, s.damping.y, s.anchor.y, p.y, v.y),
              axis(s.stiffness.z, s.damping.z, s.anchor.z, p.z, v.z)};
}

// Velocity after drag, gravity and this step's forces into the simulation.
void PushMotion(BodyRec& b, float dt, Vec3 gravity) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  Vec3 p = rb.GetObject().transform().Position();
  Vec3 v = rb.Velocity();
  Vec3 force = WorldAccess::TakeForce(rb);
  if (AxisSpring* s = b.spring; s && s->Enabled()) force += SpringForce(*s, b.mass, p, v);
  float keep = std::max(0.0f, 1 - rb.linearDrag * dt);
  body.setLinearVelocity(ToBt(v * keep));
  if (b.freeze) body.setAngularVelocity(btVector3(0, 0, 0));
  body.setGravity(rb.UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
  if (!(force == Vec3{})) body.applyCentralForce(ToBt(force));
}

void LeaveWorld(btDiscreteDynamicsWorld& world, BodyRec& b) {
  if (!b.inWorld) return;
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

// True when the body is to look for pairs anew: its layer, or its layer's matrix, changed.
bool TakeLayer(BodyRec& b, int objectLayer, uint32_t refilterLayers) {
  int layer = std::clamp(objectLayer, 0, 31);
  bool refilter = layer != b.layer || (refilterLayers >> layer & 1u);
  b.layer = layer;
  return refilter;
}

// In the world, with its broadphase entry or bounds brought up to date as needed.
void EnterWorld(btDiscreteDynamicsWorld& world, BodyRec& b, bool refilter, bool updateBounds) {
  if (!b.inWorld) {
    world.addRigidBody(b.body.get());
    b.inWorld = true;
  } else if (refilter) {
    world.refreshBroadphaseProxy(b.body.get());
  } else if (updateBounds) {
    // A step takes every body's bounds anyway, before its pairs are looked at.
    world.updateSingleAabb(b.body.get());
  }
}

}  // namespace

void PhysicsWorld::Impl::SyncBody(BodyRec& b, float dt, bool stepping) {
  if (!b.live) {
    LeaveWorld(world, b);
    return;
  }
  const Object& obj = b.rb->GetObject();
  ChainState st = WalkChain(obj);
  bool teleport = !b.inWorld || !(st == b.stamp);
  b.stamp = st;
  const bool refilter = TakeLayer(b, obj.layer, refilterLayers);
  if (RefreshProps(world, b)) teleport = true;
  if (teleport) {
    b.body->setCenterOfMassTransform(ObjectPose(obj));
    b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  }
  EnterWorld(world, b, refilter, teleport && !stepping);
  PlaceFollowers(b, !stepping);
  if (stepping && !b.kinematic) PushMotion(b, dt, gravity);
}

// Sensors sit at their body's pose; the step itself refreshes their bounds.
void PhysicsWorld::Impl::PlaceFollowers(BodyRec& b, bool updateBounds) {
  const btTransform& pose = b.body->getWorldTransform();
  for (ColliderRec* f : b.followers) {
    f->object->setWorldTransform(pose * f->local);
    if (!updateBounds) continue;
    world.updateSingleAabb(f->object.get());
    f->boundsFresh = true;
    f->boundsPose = f->object->getWorldTransform();
  }
}

// What the last write-back put off, for a ray on those layers.
void PhysicsWorld::Impl::RefreshFollowerBounds(uint32_t layers) {
  if (!(staleFollowerLayers & layers)) return;
  for (auto& b : bodies)
    if (b->inWorld && !b->kinematic) PlaceFollowers(*b, true);
  staleFollowerLayers = 0;
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    if (!b.inWorld || b.kinematic) continue;
    Transform& t = b.rb->GetObject().transform();
    const btTransform& pose = b.body->getWorldTransform();
    Quat q = b.freeze ? t.Rotation() : FromBt(pose.getRotation());
    t.SetWorldPoseFromPhysics(FromBt(pose.getOrigin()), q);
    b.rb->SetVelocity(FromBt(b.body->getLinearVelocity()));
    // Sensors are placed at the new pose, and their bounds taken, by the next step's sync
    // and bounds pass, or first by a ray that can see them.
    for (const ColliderRec* f : b.followers) staleFollowerLayers |= 1u << f->layer;
  }
}

}  // namespace eng
