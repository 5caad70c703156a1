#pragma once
// Behaviours: components the game loop calls back.
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {

class Collider;

class Behaviour : public Component {
 public:
  // Creation: when the object is built or copied (also when the behaviour is disabled), only
  // while the object is shown; an object built hidden gets it when first shown.
  virtual void OnCreate() {}
  // First frame: just before the behaviour's first per-frame or physics-step call.
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  // Physics events, with the other collider. Delivered to enabled behaviours of shown objects.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerLeave(Collider& /*other*/) {}
  virtual void OnContactEnter(Collider& /*other*/) {}
  virtual void OnFocus(bool /*hasFocus*/) {}
  virtual void OnPause(bool /*paused*/) {}

  // Runs the routine up to its first wait now; the game resumes it later. It dies with this
  // behaviour's object.
  void StartRoutine(Routine routine);

  bool Started() const { return started_; }
  // Enabled and on a shown object: gets per-frame and physics-step calls.
  bool IsActiveAndEnabled() const { return Enabled() && GetObject().ActiveInHierarchy(); }

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o) {}  // lifecycle flags start fresh on copies

 private:
  friend class Scene;
  friend class Game;
  friend class Object;
  bool created_ = false;
  bool started_ = false;
  CallbackUse callbacks_;  // set when the scene registers it
  int rank_ = 0;           // its kind's place in the scene's declared order
};

}  // namespace eng
