// The five season maps: fixed per season, assembled from the season's weighted segments, and
// holding everything the behaviours look up, where the rules need it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "app/sim/bot.h"
#include "content/content.h"
#include "content/course.h"
#include "content/tuning.h"
#include "content_test_util.h"
#include "engine/physics/physics_world.h"
#include "engine/services/prefs_store.h"
#include "game/hud/finish_line.h"
#include "game/level/segment_weight.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/runners/player_controller.h"

namespace {

using content_test::Bounds;
using content_test::RaceHost;
using content_test::WorldBounds;
namespace tuning = dropline::tuning;
namespace content = dropline::content;

// One object of a flattened map. The defaulted comparison covers all four fields, so an object
// that is renamed, retagged, put on another layer or moved makes two entries differ.
struct Entry {
  std::string path;  // names from the map root
  std::string tag;
  int layer;
  eng::Vec3 position;
  bool operator==(const Entry&) const = default;
};

// Walks the tree depth first, each parent before its children and the children in their stored
// order, so comparing two lists index by index also compares the order of siblings. A root "map"
// with a child "a" gives "/map" and then "/map/a". Siblings of the same name share a path, which
// makes it a label for messages rather than a unique key.
void Flatten(const eng::Object& o, const std::string& prefix, std::vector<Entry>& out) {
  const std::string path = prefix + "/" + o.Name();
  out.push_back({path, o.tag, o.layer, o.transform().Position()});
  for (const eng::Object* c : o.Children()) Flatten(*c, path, out);
}

std::vector<Entry> FlatMap(eng::Game& game, int season) {
  std::vector<Entry> out;
  // Seasons count from 1 and the maps from 0. A season of 0 would wrap to a huge index in the
  // cast.
  Flatten(*content::Build(game).maps[static_cast<size_t>(season - 1)], "", out);
  return out;
}

TEST(SeasonMaps, EachSeasonIsTheSameInEveryGame) {
  // Each game gets its own store, so nothing saved by one can reach the other. The stores are
  // declared before the games because the services hold pointers to them, and locals are destroyed
  // in reverse order.
  eng::MemoryPrefsStore prefsA, prefsB;
  // Different game seeds: the maps must not depend on the game's random source.
  eng::GameConfig a, b;
  a.seed = 1;
  b.seed = 987654321;
  eng::Game first(a, eng::Services{&prefsA, nullptr, nullptr});
  eng::Game second(b, eng::Services{&prefsB, nullptr, nullptr});
  // Moves the second source on by one draw as well, so the games differ in how far their sources
  // have run and not only in their seeds.
  second.random().Value();
  for (int season = 1; season <= 5; ++season) {
    const std::vector<Entry> one = FlatMap(first, season), two = FlatMap(second, season);
    // Must stop the test on a mismatch, since the loop below indexes both lists with the size of
    // the first.
    ASSERT_EQ(one.size(), two.size()) << "season " << season;
    for (size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i], two[i]) << "season " << season << ": " << one[i].path;
  }
}

TEST(SeasonMaps, AreStackedFromTheSeasonsOwnWeightedSegments) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  const content::Library& lib = content::Build(game);
  for (int season = 1; season <= 5; ++season) {
    SCOPED_TRACE("season " + std::to_string(season));
    const auto& cells = lib.cells[static_cast<size_t>(season - 1)];
    for (const auto& list : cells) {
      ASSERT_FALSE(list.empty());
      for (const eng::Object* t : list) {
        // Asserted rather than expected because the next line dereferences the same component.
        ASSERT_NE(t->Get<dropline::SegmentWeight>(), nullptr) << t->Name();
        EXPECT_GT(t->Get<dropline::SegmentWeight>()->weight, 0) << t->Name();
        EXPECT_NE(t->Name().find("segment"), std::string::npos) << t->Name();
      }
    }
    std::vector<const eng::Object*> placed;
    // The weight component is what tells segments from the map's other direct children. The order
    // of the children is taken as the order of the slots, so the k-th segment found is checked
    // against slot k.
    for (const eng::Object* c : lib.maps[static_cast<size_t>(season - 1)]->Children())
      if (c->Get<dropline::SegmentWeight>()) placed.push_back(c);
    ASSERT_EQ(placed.size(), static_cast<size_t>(tuning::kSegmentCount));
    for (size_t k = 0; k < placed.size(); ++k) {
      // Calm and busy slots alternate from the top, each segment a segment's height below the last.
      const auto& list = cells[k % 2];
      bool fromList = false;
      for (const eng::Object* t : list) fromList = fromList || t->Name() == placed[k]->Name();
      EXPECT_TRUE(fromList) << placed[k]->Name() << " in slot " << k;
      // The local position is compared, so the check does not depend on where the map root stands.
      EXPECT_FLOAT_EQ(placed[k]->transform().LocalPosition().y, content::SegmentBottom(static_cast<int>(k)));
    }
  }
}

TEST(SeasonMaps, ObstaclesKeepClearOfTheCheckpointAboveTheirSegment) {
  static_assert(tuning::kRetrySpan + tuning::kRunnerHeight < tuning::kSegmentClearTop,
                "a retry below a checkpoint must start above the segment's obstacles");
  eng::Game game(eng::GameConfig{}, eng::Services{});
  const content::Library& lib = content::Build(game);
  for (const eng::Object* seg : lib.segments)
    for (const eng::Object* o : seg->Children()) {
      const auto* box = o->Get<eng::BoxCollider>();
      ASSERT_NE(box, nullptr) << seg->Name();
      // Heights here are measured from the segment's own origin. Adding or subtracting half the
      // box size gives the edges, which takes the box as centred on its object, upright and
      // unscaled: a box 1 high at y 2 reaches from 1.5 to 2.5.
      const float y = o->transform().LocalPosition().y;
      // Only obstacles must leave the top of the segment free; the bottom clearance below holds
      // for every child, whatever its tag.
      if (o->tag == "Obs") {
        EXPECT_LE(y + 0.5f * box->size.y, tuning::kSegmentHeight - tuning::kSegmentClearTop) << seg->Name();
      }
      EXPECT_GE(y - 0.5f * box->size.y, tuning::kSegmentClearBottom) << seg->Name() << " " << o->tag;
    }
}

// Everything below looks at the map the director spawns in a live race scene.
class SpawnedMap : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const int season = GetParam();
    // The season is chosen through the stored season code before the race starts: season 3 is
    // written as 30001. Every test gets a fresh race, so moving or disabling runners in one cannot
    // affect another.
    race = std::make_unique<RaceHost>(
        [season](eng::PrefsStore& p) { p.SetInt(dropline::keys::kSeason, season * 10000 + 1); });
    race->Frames(1);
  }
  // Objects with the tag but no box collider are skipped. The pointers belong to the scene and are
  // good only while it stays loaded.
  std::vector<eng::BoxCollider*> Boxes(const char* tag) {
    std::vector<eng::BoxCollider*> out;
    for (eng::Object* o : race->scene().FindAllWithTag(tag))
      if (auto* b = o->Get<eng::BoxCollider>()) out.push_back(b);
    return out;
  }
  std::unique_ptr<RaceHost> race;
};

TEST_P(SpawnedMap, HasTheNamedObjectsTheBehavioursLookUp) {
  eng::Scene& s = race->scene();
  eng::Object* finish = s.Find("finish");
  ASSERT_NE(finish, nullptr);
  EXPECT_NE(finish->Get<dropline::FinishLine>(), nullptr);
  ASSERT_NE(finish->Get<eng::BoxCollider>(), nullptr);
  EXPECT_TRUE(finish->Get<eng::BoxCollider>()->isTrigger);
  for (const char* name : {"PlayerLeft", "Npc1Left", "Npc2Left", "Npc3Left"}) EXPECT_NE(s.Find(name), nullptr) << name;
  for (const char* tag : {"LeftWall", "Terrain", "Obs", "Corner"}) EXPECT_FALSE(s.FindAllWithTag(tag).empty()) << tag;
}

TEST_P(SpawnedMap, FacingPointsStandBehindTheWallInFrontOfEachLane) {
  eng::Scene& s = race->scene();
  // The wall's smallest x is the face the runners climb. Runners stand on the side of smaller x
  // and the facing points on the side of larger x, so each lane needs spawn.x < face < facing.x at
  // the same z.
  const Bounds wall = WorldBounds(*s.FindAllWithTag("LeftWall").front()->Get<eng::BoxCollider>());
  const char* names[4] = {"PlayerLeft", "Npc1Left", "Npc2Left", "Npc3Left"};
  for (int slot = 0; slot < 4; ++slot) {
    const eng::Vec3 facing = s.Find(names[slot])->transform().Position();
    const eng::Vec3 spawn = content::SpawnPoint(slot);
    EXPECT_NEAR(facing.z, spawn.z, 1e-3f) << names[slot];
    EXPECT_GT(facing.x, wall.min.x) << names[slot] << " is not in or behind the wall";
    EXPECT_LT(spawn.x, wall.min.x) << "spawn point of slot " << slot << " inside the wall";
  }
}

TEST_P(SpawnedMap, WallObstaclesAndCornersSitOnLayersThatMeetTheRunners) {
  eng::Scene& s = race->scene();
  eng::PhysicsWorld& world = s.Physics();
  for (eng::Object* w : s.FindAllWithTag("LeftWall")) {
    EXPECT_EQ(w->layer, 8) << "the landing rays look for the wall on layer 8";
    EXPECT_FALSE(w->Get<eng::BoxCollider>()->isTrigger);
  }
  for (const char* tag : {"Obs", "Corner"})
    for (eng::BoxCollider* b : Boxes(tag)) {
      const int layer = b->GetObject().layer;
      EXPECT_NE(layer, 0) << tag;
      EXPECT_NE(layer, 12) << tag << ": rivals switch layers 0 and 12 apart";
      // Both runner layers are checked because an obstacle that met only one of them would let the
      // player or the rivals fall straight through.
      EXPECT_TRUE(world.LayersCollide(layer, tuning::kPlayerLayer)) << tag;
      EXPECT_TRUE(world.LayersCollide(layer, tuning::kRivalLayer)) << tag;
      EXPECT_FALSE(b->isTrigger) << tag << " must be solid";
    }
}

TEST_P(SpawnedMap, ObstaclesAndCornersStandOutOfTheWallInTheLanesBetweenStartAndFinish) {
  eng::Scene& s = race->scene();
  const Bounds wall = WorldBounds(*s.FindAllWithTag("LeftWall").front()->Get<eng::BoxCollider>());
  const float finishY = s.Find("finish")->transform().Position().y;
  const float startY = content::SpawnPoint(0).y;
  std::vector<float> lanes;
  for (int slot = 0; slot < 4; ++slot) lanes.push_back(content::SpawnPoint(slot).z);
  for (const char* tag : {"Obs", "Corner"})
    for (eng::BoxCollider* b : Boxes(tag)) {
      const Bounds o = WorldBounds(*b);
      const eng::Vec3 c = b->GetObject().transform().Position();
      bool inLane = false;
      for (float z : lanes) inLane = inLane || std::fabs(c.z - z) < 1e-3f;
      EXPECT_TRUE(inLane) << tag << " at z " << c.z;
      // Together with the next check this makes the box straddle the wall's face. With the face at
      // x 2, a box from 1.5 to 2.1 passes, one from 1.8 to 2.1 sticks out too little, and one from
      // 1.5 to 1.9 leaves a gap behind it.
      EXPECT_LE(o.min.x, wall.min.x - 0.3f) << tag << " does not stand out of the wall";
      EXPECT_GE(o.max.x, wall.min.x) << tag << " floats off the wall";
      EXPECT_GT(o.min.y, finishY) << tag;
      // Runners start clear of anything fatal.
      EXPECT_LT(o.max.y, startY - tuning::kStartClear + 1e-3f) << tag;
    }
}

TEST_P(SpawnedMap, FinishSpansEveryLaneAndTheWidestSwingAboveTheTerrain) {
  eng::Scene& s = race->scene();
  const Bounds wall = WorldBounds(*s.FindAllWithTag("LeftWall").front()->Get<eng::BoxCollider>());
  const Bounds finish = WorldBounds(*s.Find("finish")->Get<eng::BoxCollider>());
  for (int slot = 0; slot < 4; ++slot) {
    const float z = content::SpawnPoint(slot).z;
    // The lane's centre is not enough: the whole width of a runner has to fit inside the finish on
    // both sides.
    EXPECT_LE(finish.min.z, z - tuning::kRunnerRadius);
    EXPECT_GE(finish.max.z, z + tuning::kRunnerRadius);
  }
  EXPECT_GE(finish.max.x, wall.min.x - 0.1f);
  EXPECT_LE(finish.min.x, wall.min.x - 6) << "swinging runners must cross it too";
  const Bounds terrain = WorldBounds(*s.FindAllWithTag("Terrain").front()->Get<eng::BoxCollider>());
  // The ground lies strictly below the finish box, so a falling runner reaches the finish before
  // it can land. The checks after this one keep ground under the finish across the lanes and on
  // the outward side.
  EXPECT_LT(terrain.max.y, finish.min.y);
  EXPECT_LE(terrain.min.z, finish.min.z);
  EXPECT_GE(terrain.max.z, finish.max.z);
  EXPECT_LE(terrain.min.x, finish.min.x);
}

TEST_P(SpawnedMap, RunnersWaitOnTheirStartLedgesWhileTheFirstMenuIsUp) {
  dropline::RaceState& r = dropline::Race(race->game());
  eng::Object* runners[4] = {r.Runners()[0].Get(), r.Runners()[1].Get(), r.Runners()[2].Get(), r.Runners()[3].Get()};
  for (int slot = 0; slot < 4; ++slot) ASSERT_NE(runners[slot], nullptr) << slot;
  // No bot drives this race, so the menu stays unanswered while time runs. A runner that slid or
  // fell off its ledge meanwhile would leave the tolerances below.
  race->RunFor(6);
  for (int slot = 0; slot < 4; ++slot) {
    const eng::Vec3 p = runners[slot]->transform().Position();
    const eng::Vec3 spawn = content::SpawnPoint(slot);
    EXPECT_NEAR(p.y, spawn.y, 0.05f) << "slot " << slot;
    EXPECT_NEAR(p.z, spawn.z, 0.05f) << "slot " << slot;
    EXPECT_NEAR(p.x, spawn.x, 0.1f) << "slot " << slot;
  }
}

// The player's controller pushes off only from the wall, and it has no way out of a rest
// anywhere else: a climber set down on a corner ledge a little off the wall, holding the touch
// (whose boost also pushes it away from the wall), must still get back to the wall and go on down.
TEST_P(SpawnedMap, PlayerHoldingOnACornerLedgeOffTheWallGoesOnDown) {
  dropline::RaceState& r = dropline::Race(race->game());
  dropline::Bot bot(dropline::BotKind::Hold, "Hold", 1);
  auto* controller = r.Runners()[0] ? r.Runners()[0]->Get<dropline::PlayerController>() : nullptr;
  ASSERT_NE(controller, nullptr);
  bool released = false;
  for (int i = 0; i < 60 * 20 && !released; ++i) {
    // Read before the frame runs, so that release is seen as the change from disabled to enabled
    // within one frame. A change in the first 3 seconds of game time does not count, and the wait
    // gives up after 1200 frames.
    bool wasOff = !controller->Enabled();
    bot.BeforeFrame(race->game());
    race->Frames(1);
    released = wasOff && controller->Enabled() && race->game().Time() > 3;
  }
  ASSERT_TRUE(released);
  // Without rivals nothing else can decide the race meanwhile.
  for (eng::Object* rival : {r.Runners()[1].Get(), r.Runners()[2].Get(), r.Runners()[3].Get()})
    if (rival) rival->SetActive(false);
  // The controller, the wall and the corner boxes all belong to the current scene. The count is
  // compared after each descent, so a reload ends the test before those pointers are used for
  // another placement.
  const int loads = race->game().SceneLoads();
  const Bounds wall = WorldBounds(*race->scene().FindAllWithTag("LeftWall").front()->Get<eng::BoxCollider>());
  const float lane = content::SpawnPoint(0).z;
  int tried = 0;
  for (eng::BoxCollider* b : Boxes("Corner")) {
    const Bounds c = WorldBounds(*b);
    if (std::fabs(b->GetObject().transform().Position().z - lane) > 1e-3f) continue;
    for (float gap : {0.08f, 0.15f, 0.3f}) {
      SCOPED_TRACE("corner at " + std::to_string(c.max.y) + ", front " + std::to_string(gap) + " off the wall");
      // A death on the way down from the last ledge is over before the next placement.
      for (int i = 0; i < 60 * 3 && controller->IsDead(); ++i) race->Frames(1);
      ASSERT_FALSE(controller->IsDead());
      eng::Object& p = *r.Runners()[0];
      // Sets the runner's near side the given gap off the wall and its feet 0.01 above the ledge.
      // For a ledge top at 10 and a runner 1.8 high, the centre goes to 10 + 0.9 + 0.01 = 10.91.
      p.transform().SetPosition(
          {wall.min.x - gap - tuning::kRunnerRadius, c.max.y + 0.5f * tuning::kRunnerHeight + 0.01f, lane});
      // Without this the speed of the previous descent would carry over and could throw the runner
      // off the ledge by itself.
      p.Get<eng::Rigidbody>()->SetVelocity({});
      float lowest = p.transform().Position().y;
      for (int i = 0; i < 60 * 4 && !r.Qualified(); ++i) {
        bot.BeforeFrame(race->game());
        race->Frames(1);
        // The lowest point is kept instead of the final height, because a runner that left the
        // ledge, died further down and was put back higher has still passed the test.
        lowest = std::min(lowest, p.transform().Position().y);
      }
      ASSERT_EQ(race->game().SceneLoads(), loads);
      ASSERT_FALSE(r.Lost());
      EXPECT_LT(lowest, c.min.y - 1) << "the climber stayed on the ledge";
      ++tried;
      // The race is decided once the player qualifies, so the remaining corners cannot be tried in
      // it. At least one placement has been counted by then.
      if (r.Qualified()) return;  // it went on down past the finish line
    }
  }
  // Guards against the lane filter skipping every corner, which would let the test pass without
  // placing the climber once.
  EXPECT_GT(tried, 0) << "no corner in the player's lane";
}

INSTANTIATE_TEST_SUITE_P(Seasons, SpawnedMap, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return "Season" + std::to_string(i.param); });

}  // namespace
