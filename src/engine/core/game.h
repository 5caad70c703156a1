#pragma once
// The running game: the frame loop, the scene, and everything that outlives a scene.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/change_counters.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace eng {

class PrefsStore;
class Haptics;
class Analytics;
class Audio;

struct GameConfig {
  float fixedStep = 0.02f;    // physics step, seconds
  float maxFrameStep = 0.1f;  // a stall cannot explode the physics step count
  uint64_t seed = 1;
  // Every cached answer is checked against a fresh one as it is used, and the kept hierarchy
  // flags after every frame; a difference aborts. Slow: for tests.
  bool verifyCaches = VerifyCachesByDefault();
};

// Where frame time goes, summed over the frames since timing was switched on: the whole frame,
// and inside it the physics steps (callbacks excluded: the world's sync, simulation and events).
struct FrameTiming {
  uint64_t frames = 0;
  uint64_t steps = 0;
  double frameSeconds = 0;
  double physicsSeconds = 0;
};

struct Services {
  PrefsStore* prefs = nullptr;
  Haptics* haptics = nullptr;
  Analytics* analytics = nullptr;
  Audio* audio = nullptr;  // none: the game plays silently
};

class Game {
 public:
  using SceneBuilder = std::function<void(Scene&)>;
  // Frame steps are floats summed in double: five 0.02f frames fall 2e-9 s short of 0.1 s. Waits
  // and delays end on the frame that reaches them within float precision.
  static constexpr double kTimeSlack = 1e-6;

  Game(GameConfig config, Services services);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void SetSceneBuilder(int buildIndex, SceneBuilder build);
  // Loads at the end of the current frame (or of the next frame when called between frames).
  void LoadScene(int buildIndex);
  // Start-up: replaces the scene now.
  void LoadSceneNow(int buildIndex);
  // Called just before a scene is built (tools set up the store for the coming load here).
  void SetBeforeLoad(std::function<void(int buildIndex)> hook) { beforeLoad_ = std::move(hook); }

  // One frame: physics steps, per-frame callbacks, due routines, deferred destroys, a requested load.
  void Frame(float dt);
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);

  Scene& scene() { return *scene_; }
  Scene& templates() { return *templates_; }
  Assets& assets() { return assets_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  PrefsStore& prefs() { return *services_.prefs; }
  Haptics& haptics() { return *services_.haptics; }
  Analytics& analytics() { return *services_.analytics; }
  const Services& services() const { return services_; }

  float DeltaTime() const { return deltaTime_; }
  float FixedDeltaTime() const { return config_.fixedStep; }
  double Time() const { return time_; }
  // Whether a wait ending at game time `at` has ended by this frame.
  bool Reached(double at) const { return !(time_ + kTimeSlack < at); }
  uint64_t FrameCount() const { return frameCount_; }
  int SceneLoads() const { return sceneLoads_; }
  int PendingLoad() const { return pendingLoad_; }
  bool InFrame() const { return inFrame_; }
  // What cached answers depend on: read by caches above the engine too.
  const ChangeCounters& Changes() const { return changes_; }
  bool VerifiesCaches() const { return config_.verifyCaches; }

  // Game-owned state that outlives scenes (one instance per game, created on first use).
  template <class T>
  T& State() {
    // Asked many times a frame: a per-type number indexes a vector, no hashing of type names.
    static const size_t index = static_cast<size_t>(KindIndexOf<T>());
    if (index < state_.size())
      if (void* made = state_[index].get()) return *static_cast<T*>(made);
    return MakeState<T>(index);
  }

  // Off by default; measuring costs two clock reads a frame and two a step.
  void SetFrameTiming(bool on) {
    timing_ = on;
    timingSums_ = {};
  }
  const FrameTiming& Timing() const { return timingSums_; }

  void AddRoutine(const AliveToken& owner, Routine routine);
  size_t PendingRoutines() const { return routines_.size(); }

 private:
  template <class T>
  [[gnu::noinline]] T& MakeState(size_t index) {
    if (index >= state_.size()) state_.resize(index + 1);
    auto& slot = state_[index];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  void RunFirstFrames();
  void RunPhysicsSteps(float dt);
  void RunFrameCallbacks();
  void SweepIdleFrameUsers();
  void RunRoutines();
  void SweepEndedRoutines(bool finished);
  void PerformLoad(int buildIndex);
  void VerifyNothingToStart() const;
  void VerifyKeptAnswers() const;

  friend class Object;
  friend class Component;
  friend class Scene;

  GameConfig config_;
  ChangeCounters changes_;  // written by the objects, components and scenes of this game
  Services services_;
  Assets assets_;
  Input input_;
  Random random_;
  std::unique_ptr<Scene> templates_;
  std::unique_ptr<Scene> scene_;
  std::unordered_map<int, SceneBuilder> builders_;
  std::function<void(int)> beforeLoad_;
  std::vector<std::shared_ptr<void>> state_;  // by KindIndexOf<T>()
  struct PendingRoutine {
    std::weak_ptr<char> owner;
    Routine routine;
    double resumeAt;
    uint64_t order;  // when it was started: due routines resume in this order
  };
  std::vector<PendingRoutine> routines_;  // in start order
  // When each pending routine is due next, earliest first, so a frame visits only those due.
  struct DueAt {
    double at;
    uint64_t order;
    friend bool operator>(const DueAt& a, const DueAt& b) { return a.at > b.at || (a.at == b.at && a.order > b.order); }
  };
  std::vector<DueAt> due_;  // a min-heap
  std::vector<uint64_t> dueNow_;
  // What the last scan for first frames saw when it found nothing to start.
  struct WaitingFirstFrames {
    uint64_t hierarchy = ~uint64_t{0}, enables = ~uint64_t{0}, registered = ~uint64_t{0};
    int loads = -1;
    friend bool operator==(const WaitingFirstFrames&, const WaitingFirstFrames&) = default;
  };
  WaitingFirstFrames nothingToStart_;
  uint64_t nextOrder_ = 0;
  // Owners die only when objects are destroyed: what the last sweep for dead owners saw.
  uint64_t sweptDestroys_ = 0;
  int sweptLoads_ = -1;
  float deltaTime_ = 0;
  double time_ = 0;
  double physicsAccumulator_ = 0;
  uint64_t frameCount_ = 0;
  int pendingLoad_ = -1;
  int sceneLoads_ = 0;
  bool inFrame_ = false;
  bool timing_ = false;
  FrameTiming timingSums_;
  double framePhysics_ = 0;
  uint64_t frameSteps_ = 0;
};

}  // namespace eng
