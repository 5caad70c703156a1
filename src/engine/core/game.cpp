#include "engine/core/game.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/physics/physics_world.h"
#include "engine/services/analytics.h"
#include "engine/services/prefs_store.h"

namespace eng {

namespace {

// Runs its function when the scope ends, after everything declared later has gone.
template <class F>
struct AtScopeEnd {
  F f;
  ~AtScopeEnd() { f(); }
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class F>
AtScopeEnd(F) -> AtScopeEnd<F>;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

Game::Game(GameConfig config, Services services) : config_(config), services_(services), random_(config.seed) {
  templates_ = std::make_unique<Scene>(*this, -1, false);
  scene_ = std::make_unique<Scene>(*this, -1, true);
}

Game::~Game() {
  routines_.clear();
  scene_.reset();
  templates_.reset();
}

void Game::SetSceneBuilder(int buildIndex, SceneBuilder build) { builders_[buildIndex] = std::move(build); }

void Game::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Game::LoadSceneNow(int buildIndex) { PerformLoad(buildIndex); }

void Game::PerformLoad(int buildIndex) {
  pendingLoad_ = -1;
  std::vector<std::unique_ptr<Object>> kept = scene_->ReleaseKept();
  scene_.reset();  // destroys every other object; their routines die with them
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](const PendingRoutine& r) { return r.owner.expired(); }),
      routines_.end());
  if (beforeLoad_) beforeLoad_(buildIndex);
  scene_ = std::make_unique<Scene>(*this, buildIndex, true);
  Scene& s = *scene_;
  for (auto& o : kept) {
    Object& ref = s.Adopt(std::move(o));
    for (auto& c : ref.components_) s.Register(*c);
  }
  auto it = builders_.find(buildIndex);
  s.building_ = true;
  if (it != builders_.end()) it->second(s);
  s.building_ = false;
  // Creation runs once the whole scene is built, so references between objects are set. Kept
  // roots are visited too: the builder may have added to them; what was created stays so.
  std::vector<Object*> roots;
  for (auto& o : s.objects_)
    if (!o->parent_) roots.push_back(o.get());
  s.RunCreation(roots);
  ++sceneLoads_;
}

void Game::Frame(float dt) {
  const double started = timing_ ? Now() : 0;
  framePhysics_ = 0;
  frameSteps_ = 0;
  bool loads = false;
  // Declared before the store's batch, so the batch's commit counts in the frame. A frame that ends
  // in a scene load is not a race frame: it is left out of both sums.
  AtScopeEnd timer{[&] {
    if (!timing_ || loads) return;
    timingSums_.frameSeconds += Now() - started;
    timingSums_.physicsSeconds += framePhysics_;
    timingSums_.steps += frameSteps_;
    ++timingSums_.frames;
  }};
  inFrame_ = true;
  dt = std::clamp(dt, 0.0f, config_.maxFrameStep);
  deltaTime_ = dt;
  time_ += dt;
  ++frameCount_;
  if (services_.analytics) services_.analytics->Pump();
  // Once a frame, before any behaviour reads: what another process committed shows now.
  if (services_.prefs) services_.prefs->Refresh();
  // One frame, one transaction: whatever the behaviours store in it commits together at its end.
  std::optional<PrefsStore::Batch> step;
  if (services_.prefs) step.emplace(*services_.prefs);
  RunFirstFrames();
  RunPhysicsSteps(dt);
  RunFrameCallbacks();
  RunRoutines();
  scene_->ProcessDestroys(time_ + kTimeSlack, false);
  inFrame_ = false;
  loads = pendingLoad_ >= 0;
  if (loads) PerformLoad(pendingLoad_);
  if (config_.verifyCaches) VerifyKeptAnswers();
}

void Game::RunFirstFrames() {
  Scene& s = *scene_;
  if (s.unstarted_.empty()) return;
  s.KeepDeclaredOrder();
  // The waiting ones are hidden or disabled; until something is shown, enabled or registered,
  // a scan would start none of them.
  const WaitingFirstFrames now{changes_.hierarchy, changes_.enables, changes_.registered, sceneLoads_};
  if (now == nothingToStart_) {
    if (config_.verifyCaches) VerifyNothingToStart();
    return;
  }
  bool sweep = false;
  bool started = false;
  bool startedIdle = false;
  for (size_t i = 0; i < s.unstarted_.size(); ++i) {
    Behaviour* b = s.unstarted_[i];
    if (!b || b->started_) {
      sweep = true;  // gone, or started by the per-frame pass
    } else if (b->IsActiveAndEnabled()) {
      b->started_ = true;
      sweep = true;
      started = true;
      startedIdle = startedIdle || !b->callbacks_.frame;
      b->OnFirstFrame();
    }
  }
  if (sweep) std::erase_if(s.unstarted_, [](Behaviour* b) { return !b || b->started_; });
  // First-frame calls may have changed what the key reads: only a scan that called none is kept.
  nothingToStart_ = started ? WaitingFirstFrames{} : now;
  // Started here with no per-frame call: the per-frame pass would only step over them.
  if (startedIdle) SweepIdleFrameUsers();
}

void Game::VerifyNothingToStart() const {
  for (const Behaviour* b : scene_->unstarted_)
    if (b && !b->started_ && b->IsActiveAndEnabled()) CacheMismatch("the first-frame scan", b->GetObject().Name());
}

void Game::VerifyKeptAnswers() const {
  for (const Scene* s : {templates_.get(), scene_.get()})
    for (const auto& o : s->objects_) o->VerifyActiveCache();
}

void Game::SweepIdleFrameUsers() {
  std::erase_if(scene_->frameUsers_, [](Behaviour* b) { return b && b->started_ && !b->callbacks_.frame; });
}

void Game::RunPhysicsSteps(float dt) {
  physicsAccumulator_ += dt;
  const double step = config_.fixedStep;
  // A small tolerance keeps 1/60 s frames from drifting a step late.
  while (physicsAccumulator_ + 1e-7 >= step) {
    physicsAccumulator_ -= step;
    Scene& s = *scene_;
    s.KeepDeclaredOrder();
    size_t n = s.stepUsers_.size();
    for (size_t i = 0; i < n && i < s.stepUsers_.size(); ++i) {
      Behaviour* b = s.stepUsers_[i];
      if (b && b->started_ && b->IsActiveAndEnabled()) b->OnPhysicsStep();
    }
    const double stepStarted = timing_ ? Now() : 0;
    s.Physics().Step(config_.fixedStep);
    if (timing_) {
      framePhysics_ += Now() - stepStarted;
      ++frameSteps_;
    }
  }
}

void Game::RunFrameCallbacks() {
  Scene& s = *scene_;
  s.KeepDeclaredOrder();
  // Behaviours made during this pass get their first call next frame.
  size_t n = s.frameUsers_.size();
  bool startedIdle = false;
  for (size_t i = 0; i < n && i < s.frameUsers_.size(); ++i) {
    Behaviour* b = s.frameUsers_[i];
    if (!b || (b->started_ && !b->callbacks_.frame) || !b->IsActiveAndEnabled()) continue;
    if (!b->started_) {
      b->started_ = true;
      startedIdle = startedIdle || !b->callbacks_.frame;
      b->OnFirstFrame();
      if (!b->IsActiveAndEnabled()) continue;
    }
    b->OnFrame();
  }
  // Started ones that use no per-frame call have nothing more to get here.
  if (startedIdle) SweepIdleFrameUsers();
}

void Game::AddRoutine(const AliveToken& owner, Routine routine) {
  routine.Resume();
  if (routine.Done()) return;
  const double at = routine.ResumeAt(time_);
  const uint64_t order = nextOrder_++;
  routines_.push_back({owner.Watch(), std::move(routine), at, order});
  due_.push_back({at, order});
  std::push_heap(due_.begin(), due_.end(), std::greater<>{});
}

void Game::RunRoutines() {
  // Taken off the heap before any resumes: routines started or re-armed now wait for the next frame.
  dueNow_.clear();
  while (!due_.empty() && !(time_ + kTimeSlack < due_.front().at)) {
    dueNow_.push_back(due_.front().order);
    std::pop_heap(due_.begin(), due_.end(), std::greater<>{});
    due_.pop_back();
  }
  std::sort(dueNow_.begin(), dueNow_.end());
  const size_t n = routines_.size();
  bool finished = false;
  for (uint64_t order : dueNow_) {
    auto byOrder = [](const PendingRoutine& r, uint64_t o) { return r.order < o; };
    auto it = std::lower_bound(routines_.begin(), routines_.begin() + static_cast<std::ptrdiff_t>(n), order, byOrder);
    if (it == routines_.begin() + static_cast<std::ptrdiff_t>(n) || it->order != order) continue;
    const size_t i = static_cast<size_t>(it - routines_.begin());
    PendingRoutine& r = routines_[i];
    if (r.owner.expired() || r.routine.Done()) {
      r.routine = Routine{};  // freed now; the slot goes below
      finished = true;
      continue;
    }
    // Resuming may start new routines (push_back), so take the routine out first; its slot is
    // found again by index, as nothing leaves the list before the sweep below.
    Routine running = std::move(r.routine);
    running.Resume();
    PendingRoutine& slot = routines_[i];
    if (running.Done() || slot.owner.expired()) {
      finished = true;
      continue;
    }
    slot.resumeAt = running.ResumeAt(time_);
    slot.routine = std::move(running);
    due_.push_back({slot.resumeAt, order});
    std::push_heap(due_.begin(), due_.end(), std::greater<>{});
  }
  SweepEndedRoutines(finished);
  // Heap entries of freed routines find no routine and are dropped when they come due.
}

void Game::SweepEndedRoutines(bool finished) {
  // Routines whose object went since the last sweep are freed now, due or not.
  if (changes_.destroyed != sweptDestroys_ || sceneLoads_ != sweptLoads_) {
    sweptDestroys_ = changes_.destroyed;
    sweptLoads_ = sceneLoads_;
    std::erase_if(routines_, [](const PendingRoutine& r) { return r.owner.expired() || r.routine.Done(); });
    return;
  }
  if (config_.verifyCaches)
    for (const PendingRoutine& r : routines_)
      if (r.routine.Valid() && r.owner.expired()) CacheMismatch("the routine sweep", "an owner went undestroyed");
  // Only routines visited above can have ended: their slots hold no routine any more.
  if (finished) std::erase_if(routines_, [](const PendingRoutine& r) { return !r.routine.Valid(); });
}

void Game::SetFocus(bool hasFocus) {
  Scene& s = *scene_;
  s.KeepDeclaredOrder();
  size_t n = s.behaviours_.size();
  for (size_t i = 0; i < n && i < s.behaviours_.size(); ++i)
    if (Behaviour* b = s.behaviours_[i]; b && b->GetObject().ActiveInHierarchy()) b->OnFocus(hasFocus);
}

void Game::SetPaused(bool paused) {
  Scene& s = *scene_;
  s.KeepDeclaredOrder();
  size_t n = s.behaviours_.size();
  for (size_t i = 0; i < n && i < s.behaviours_.size(); ++i)
    if (Behaviour* b = s.behaviours_[i]; b && b->GetObject().ActiveInHierarchy()) b->OnPause(paused);
}

}  // namespace eng
