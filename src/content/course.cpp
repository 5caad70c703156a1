// The course: weighted segment templates and the five season maps assembled from them.
#include <string>

#include "content/content.h"
#include "content/course.h"
#include "content/jump_model.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "game/hud/finish_line.h"
#include "game/level/level_director.h"
#include "game/level/segment_weight.h"

namespace dropline::content {

namespace {

using eng::Object;
using eng::Vec3;

Object& Block(eng::Scene& t, const std::string& name, Object* parent, Vec3 position, Vec3 size,
              eng::Material* material) {
  Object& o = t.Create(name, parent);
  o.transform().SetLocalPosition(position);
  auto& mesh = o.Add<eng::MeshRenderer>();
  mesh.size = size;
  mesh.material = material;
  return o;
}

// Draws the block with a mesh made in code instead of a plain box.
void Look(Object& o, const Library::MeshAsset& look) {
  auto* mesh = o.Get<eng::MeshRenderer>();
  if (!mesh || !look.mesh) return;
  mesh->shape = eng::Shape::Mesh;
  mesh->mesh = look.mesh;
  mesh->size = look.size;
}

eng::BoxCollider& Solid(Object& o, Vec3 size, float friction = 0) {
  auto& box = o.Add<eng::BoxCollider>();
  box.size = size;
  box.friction = friction;
  return box;
}

// Obstacles and corners stand out of the wall face (map-local z = 0) toward the climbers.
void AddRow(eng::Scene& t, Object& segment, const tuning::Row& row, const Library& lib, eng::Random& jitter) {
  const bool obstacle = row.kind == tuning::RowKind::Obstacle;
  const Vec3 size = obstacle ? tuning::kObstacleSize : tuning::kCornerSize;
  for (int lane = 0; lane < tuning::kLaneCount; ++lane) {
    if (!(row.laneMask >> lane & 1u)) continue;
    // Echoes share their row's shift, so they stay one idle hop apart in every lane.
    const float shift = (2 * jitter.Value() - 1) * tuning::kRowJitter;
    for (int echo = 0; echo <= row.echoes; ++echo) {
      const float bottom =
          row.height - static_cast<float>(echo) * IdleHop().drop + row.stagger * static_cast<float>(lane) + shift;
      Object& o = Block(t, obstacle ? tags::kObstacle : tags::kCorner, &segment,
                        {LaneX(lane), bottom + 0.5f * size.y, -0.5f * size.z + 0.05f}, size,
                        obstacle ? lib.obstacle : lib.corner);
      o.tag = obstacle ? tags::kObstacle : tags::kCorner;
      // Danger is a shape, whatever colour the season gives it: spiked and striped; safe blocks are plain.
      Look(o, obstacle ? lib.hazardBar : lib.cornerSlab);
      o.layer = obstacle ? tuning::kObstacleLayer : tuning::kWallLayer;
      Solid(o, size, obstacle ? 0.0f : tuning::kCornerFriction);
    }
  }
}

Object& MakeSegment(eng::Scene& t, const tuning::SegmentDesign& design, int season, float weight, const Library& lib,
                    eng::Random& jitter) {
  Object& root = t.Create(std::string(design.name) + "_s" + std::to_string(season));
  root.Add<SegmentWeight>().weight = weight;
  for (int i = 0; i < design.rowCount; ++i) AddRow(t, root, design.rows[static_cast<size_t>(i)], lib, jitter);
  return root;
}

Object& MakeMap(eng::Scene& t, int season, const Library& lib) {
  Object& map = t.Create("Season" + std::to_string(season) + "Map");
  const float width = 2 * (LanesHalfWidth() + tuning::kWallMargin);
  const float wallBottom = -tuning::kTerrainThickness;
  const float wallTop = tuning::kSpawnHeight + tuning::kWallTopAboveSpawn;

  Object& wall = Block(t, "Wall", &map, {0, 0.5f * (wallBottom + wallTop), 0.5f * tuning::kWallThickness},
                       {width, wallTop - wallBottom, tuning::kWallThickness}, lib.mat1);
  wall.tag = tags::kWall;
  wall.layer = tuning::kWallLayer;
  Solid(wall, {width, wallTop - wallBottom, tuning::kWallThickness}, tuning::kWallFriction);

  const Vec3 terrainSize{width + 10, tuning::kTerrainThickness, tuning::kTerrainReach};
  Object& terrain =
      Block(t, tags::kTerrain, &map, {0, -0.5f * terrainSize.y, -0.5f * terrainSize.z}, terrainSize, lib.ground);
  terrain.tag = tags::kTerrain;
  terrain.layer = tuning::kWallLayer;
  Solid(terrain, terrainSize);
  // The landing mat takes the accent colour of the race's wall; the ground around it stays put.
  Block(t, "LandingMat", &map, {0, 0.05f, -1.5f}, {2 * LanesHalfWidth(), 0.1f, 3}, lib.mat2);

  // The finish line spans every lane and reaches out past the widest swing.
  Object& finish = t.Create(names::kFinish, &map);
  finish.layer = tuning::kTriggerLayer;
  finish.transform().SetLocalPosition({0, tuning::kFinishHeight, -0.5f * tuning::kFinishReach});
  auto& gate = finish.Add<eng::BoxCollider>();
  gate.isTrigger = true;
  gate.size = {2 * LanesHalfWidth() + 2, tuning::kFinishThickness, tuning::kFinishReach};
  finish.Add<FinishLine>();
  Block(t, "FinishStripe", &map, {0, tuning::kFinishHeight, -0.03f}, {2 * LanesHalfWidth(), 0.6f, 0.06f},
        lib.finishLine);

  for (int slot = 0; slot < 4; ++slot) {
    const int lane = tuning::kSlotLane[static_cast<size_t>(slot)];
    // Facing points sit behind the wall face, in front of their lane.
    const std::string facing = names::kFacingPoints[static_cast<size_t>(slot)];
    t.Create(facing, &map)
        .transform()
        .SetLocalPosition({LaneX(lane), 0.5f * tuning::kSpawnHeight, tuning::kFacingDepth});

    const Vec3 ledge = tuning::kLedgeSize;
    const float top = tuning::kSpawnHeight - 0.5f * tuning::kRunnerHeight - 0.01f;
    Object& o = Block(t, "StartLedge", &map, {LaneX(lane), top - 0.5f * ledge.y, -0.5f * ledge.z}, ledge, lib.ledge);
    Look(o, lib.ledgeSlab);
    o.layer = tuning::kWallLayer;
    Solid(o, ledge);
  }

  for (int i = 1; i < tuning::kLaneCount; ++i) {
    const float x = 0.5f * (LaneX(i - 1) + LaneX(i));
    Block(t, "LaneLine", &map, {x, 0.5f * wallTop, -0.02f}, {0.08f, wallTop, 0.04f}, lib.mat3);
  }
  for (float h : CheckpointHeights())
    Block(t, "CheckpointMark", &map, {0, h - tuning::kMapPosition.y, -0.03f}, {2 * LanesHalfWidth(), 0.12f, 0.06f},
          lib.mat3);

  // Segments top to bottom: calm ones in the even slots, busy ones in the odd slots, each drawn
  // by weight with the season's own seed.
  eng::Random draw(tuning::kSeasonSeeds[static_cast<size_t>(season - 1)]);
  const auto& cells = lib.cells[static_cast<size_t>(season - 1)];
  for (int k = 0; k < tuning::kSegmentCount; ++k) {
    const std::vector<Object*>& list = cells[static_cast<size_t>(k % 2)];
    if (Object* seg = LevelDirector::ChooseAt(list, draw.Value()))
      t.Instantiate(*seg, {0, SegmentBottom(k), 0}, eng::Quat::Identity(), &map);
  }
  return map;
}

}  // namespace

void BuildCourse(eng::Game& game, Library& lib) {
  eng::Scene& t = game.templates();
  for (int season = 1; season <= 5; ++season) {
    const tuning::SeasonSegments& weights = tuning::kSeasonSegments[static_cast<size_t>(season - 1)];
    auto& cells = lib.cells[static_cast<size_t>(season - 1)];
    eng::Random jitter(tuning::kSeasonSeeds[static_cast<size_t>(season - 1)] ^ 0x7177E5u);
    for (size_t d = 0; d < tuning::kSegments.size(); ++d) {
      const float both[2] = {weights.calm[d], weights.busy[d]};
      for (size_t list = 0; list < 2; ++list) {
        if (both[list] <= 0) continue;
        Object& seg = MakeSegment(t, tuning::kSegments[d], season, both[list], lib, jitter);
        if (list == 1) seg.SetName(seg.Name() + "_busy");
        cells[list].push_back(&seg);
        lib.segments.push_back(&seg);
      }
    }
  }
  for (int season = 1; season <= 5; ++season) lib.maps[static_cast<size_t>(season - 1)] = &MakeMap(t, season, lib);
}

}  // namespace dropline::content
