#include "game/presentation/hit_feedback.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "game/hazards.h"
#include "game/sound_cues.h"

namespace dropline {

namespace {
constexpr float kBurstReach = 0.8f;  // the burst sits toward the obstacle, at most this far out
}

void HitFeedback::OnContactEnter(eng::Collider& other) {
  if (!IsDeadly(other.Tag())) return;
  // A climber already falling from a hit gets no second round of it.
  if (wasDead_) return;
  wasDead_ = true;
  const eng::Vec3 self = transform().Position();
  eng::Vec3 toward = other.GetObject().transform().Position() - self;
  const float d = toward.Length();
  if (d > kBurstReach) toward = toward * (kBurstReach / d);
  Hit(self + toward);
}

void HitFeedback::Hit(eng::Vec3 at) {
  if (auto* a = animator.Get()) a->SetBool(kFlashFlag, true);
  StartRoutine(EndFlash());
  if (eng::Object* b = burst.Get()) {
    b->transform().SetPosition(at);
    if (auto* fx = b->Get<eng::ParticleEffect>()) {
      fx->Stop();  // a playing effect would carry on from its old start
      fx->Play();
    }
  }
  shakeLeft_ = kShakeSeconds;
  shakeTime_ = 0;
  PlaySound(game(), sounds::kHit);
}

eng::Routine HitFeedback::EndFlash() {
  co_await eng::Wait{kFlashSeconds};
  if (auto* a = animator.Get()) a->SetBool(kFlashFlag, false);
}

void HitFeedback::OnFrame() {
  const Climber* c = climber.Get();
  const bool dead = c && c->IsDead();
  if (wasDead_ && !dead) PlaySound(game(), sounds::kRespawn);
  wasDead_ = dead;
  UpdateShake(game().DeltaTime());
}

void HitFeedback::UpdateShake(float dt) {
  eng::Object* cam = scene().mainCamera.Get();
  auto* camera = cam ? cam->Get<eng::Camera>() : nullptr;
  if (!camera || (shakeLeft_ <= 0 && camera->viewShake.Length() == 0)) return;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
  shakeTime_ += dt;
  const float k = shakeLeft_ / kShakeSeconds;
  const float a = kShakeAmplitude * k * k;
  // Two unrelated frequencies per axis, so the shake does not read as a wobble.
  camera->viewShake = {a * std::sin(shakeTime_ * 71.0f), a * 0.7f * std::sin(shakeTime_ * 53.0f + 1.3f), 0};
}

}  // namespace dropline
