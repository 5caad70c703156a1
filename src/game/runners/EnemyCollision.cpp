/*
 * Copies a runner's wall and ground flags from its GlobalCollision each frame, so that when two
 * runners' volumes meet, each can read whether the other is on a wall or the ground. Nothing here
 * clears Enemy again after the first frame.
 */
#include "game/runners/EnemyCollision.h"

#include "engine/physics/physics.h"
#include "game/runners/GlobalCollision.h"

namespace dropline {

void EnemyCollision::OnFirstFrame() {
  Enemy = false;
  OnLeft = false;
  OnRight = false;
  OnGround = false;
  ScriptGC = GlobColl ? GlobColl->Get<GlobalCollision>() : nullptr;
}

void EnemyCollision::OnFrame() {
  // The side volume keeps the world's orientation however the runner turns.
  transform().SetRotation(eng::Quat::Identity());
  if (!ScriptGC) return;
  OnLeft = ScriptGC->OnLeftWall;
  OnRight = ScriptGC->OnRightWall;
  OnGround = ScriptGC->FreeJump;
}

void EnemyCollision::OnTriggerEnter(eng::Collider& other) {
  if (other.Tag() != "Enemy") return;
  EnemyCollision* theirs = other.GetObject().Get<EnemyCollision>();
  if (!theirs) return;
  // These are the flags the other runner copied in its last OnFrame.
  if (!theirs->OnLeft && !theirs->OnRight && !theirs->OnGround) Enemy = true;
}

}  // namespace dropline
