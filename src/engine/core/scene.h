#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/behaviour_order.h"
#include "engine/core/object.h"

namespace eng {

class Game;
class PhysicsWorld;
class Material;

// Sky and ambient light of a scene: plain data the renderer reads.
struct Environment {
  Material* sky = nullptr;
  Color ambient{0.5f, 0.5f, 0.5f, 1};
};

class Scene {
 public:
  // A live scene runs callbacks and physics; the template store is a scene that is not live.
  Scene(Game& game, int buildIndex, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Game& game() const { return game_; }
  int BuildIndex() const { return buildIndex_; }
  bool Live() const { return live_; }

  Object& Create(std::string name, Object* parent = nullptr);
  // Shown objects only; the first in order of creation.
  Object* Find(std::string_view name) const;
  // What one caller's Find of one name answered last; asked again, it stands while no object of
  // this game was made, renamed, destroyed, shown, hidden or re-parented since.
  struct Found {
    Object* object = nullptr;
    uint64_t names = ~uint64_t{0};
    uint64_t hierarchy = ~uint64_t{0};
  };
  Object* Find(std::string_view name, Found& last) const;
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;

  // Copies a whole object tree (from a template or this scene) with its components; references
  // inside the original that point into it point into the copy.
  Object& Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
  // Copy under parent keeping the original's local position, rotation and scale.
  Object& InstantiateUnder(const Object& original, Object* parent);

  // Destroys at the end of this frame (delay 0) or of the frame in which the delay has passed.
  void Destroy(Object* object, float delaySeconds = 0);

  // Every phase runs this scene's behaviours in this order from now on (see BehaviourOrder).
  void DeclareOrder(BehaviourOrder order);
  const BehaviourOrder& DeclaredOrder() const { return order_; }
  // Test seam: makes the objects built so far look created, and their behaviours registered, in
  // a shuffled order, as if the builder had made them so. Call it from a scene builder, after
  // building, before creation runs.
  void ShuffleCreationOrder(uint64_t seed);

  PhysicsWorld& Physics();
  const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }
  const std::vector<Behaviour*>& Behaviours() const { return behaviours_; }
  // Objects made in this scene so far; grows with every object created, copied or adopted.
  uint64_t ObjectsMade() const { return nextSerial_; }

  Environment environment;
  Ref<Object> mainCamera;

 private:
  friend class Object;
  friend class Game;
  Object& Adopt(std::unique_ptr<Object> object);
  Object& CloneTree(const Object& original, Object* parent, RefRemap& remap, std::vector<Object*>& made);
  void Register(Component& c);
  void Unregister(Component& c);
  void Renamed(Object& o, const std::string& oldName);
  void NamesChanged();
  void RunCreation(Object& root);
  // Creation for whole trees at once, in the declared order across all of them.
  void RunCreation(std::span<Object* const> roots);
  void CollectCreation(Object& root, std::vector<Behaviour*>& due);
  void Rank(Behaviour& b);
  void List(Behaviour& b);  // appends to the lists the game loop walks
  // Puts the behaviour lists back in the declared order after registrations broke it. Called by
  // the game before each phase, never while one runs.
  void KeepDeclaredOrder();
  void ProcessDestroys(double now, bool all);
  void DestroyNow(Object* o);
  void Compact();
  std::vector<std::unique_ptr<Object>> ReleaseKept();

  Game& game_;
  int buildIndex_;
  bool live_;
  bool building_ = false;
  uint64_t nextSerial_ = 0;
  std::vector<std::unique_ptr<Object>> objects_;
  BehaviourOrder order_;
  int highestRank_ = 0;                 // of the behaviours registered since the lists were last ordered
  bool orderBroken_ = false;            // a registration came after one that runs later
  std::vector<Behaviour*> behaviours_;  // declared order, then registration order; null where destroyed
  // The same order, filtered for the game loop so that it visits only what it calls: not yet
  // started; per-frame users or not yet started; physics-step users. Entries that no longer
  // qualify (started since) are swept out after each pass.
  std::vector<Behaviour*> unstarted_;
  std::vector<Behaviour*> frameUsers_;
  std::vector<Behaviour*> stepUsers_;
  // Looked up by string_view without building a string: Find runs many times a frame.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<Object*>, NameHash, std::equal_to<>> byName_;  // each in creation order
  struct PendingDestroy {
    Ref<Object> object;
    double due;
  };
  std::vector<PendingDestroy> destroys_;
  double nextDue_ = std::numeric_limits<double>::infinity();  // the soonest due in destroys_
  bool needsCompact_ = false;
  std::unique_ptr<PhysicsWorld> physics_;
};

}  // namespace eng
