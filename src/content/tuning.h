#pragma once
// Every value that tunes the race, in one place: the runners' physical set-up, their sensors,
// the course geometry and its segments, checkpoints and the camera. The controllers' own
// constants are fixed; these are what `dropline sim` is used to tune.
//
// Course coordinates are map-local: the director spawns the map at kMapPosition turned by
// Euler(0, 90, 0), so map-local +z is world +x (into the wall), map-local +x is world -z
// (across the lanes) and y is shared.
#include <array>

#include "engine/core/math.h"
#include "game/vocabulary.h"

namespace dropline::tuning {

// ---- placement fixed by the director ----
inline constexpr eng::Vec3 kMapPosition = kCourseOrigin;

// ---- lanes ----
inline constexpr int kLaneCount = 4;
inline constexpr float kLaneSpacing = 2.6f;  // centre to centre, across the wall
// Lane of each runner slot: player, rival 1, rival 2, rival 3. The player and rival 1, who race
// every stage, take the middle lanes.
inline constexpr std::array<int, 4> kSlotLane{1, 2, 0, 3};

// ---- wall and course frame (map-local heights) ----
inline constexpr float kSpawnHeight = 249.67f;  // the start: world height 0
inline constexpr float kStartClear = 12;        // clear wall between the start and the first segment
inline constexpr float kSegmentHeight = 25;
inline constexpr int kSegmentCount = 9;
inline constexpr float kWallTopAboveSpawn = 15;
inline constexpr float kWallThickness = 2;
inline constexpr float kWallMargin = 22;  // wall beyond the outer lanes: it fills a landscape window too
// Only the wall grips: the runners, ledges and obstacles have none, so a push-off from a ledge
// is not held back by it.
inline constexpr float kWallFriction = 6;
// Facing points sit this deep behind the wall face: far enough that a runner a little off its
// lane still faces the wall squarely, so its push-offs do not drive it further sideways.
inline constexpr float kFacingDepth = 20;
inline constexpr float kFinishHeight = 3.5f;  // centre of the finish trigger, close above the terrain
inline constexpr float kFinishThickness = 2;
inline constexpr float kFinishReach = 9;       // out from the wall, so swinging runners cross it too
inline constexpr float kTerrainThickness = 4;  // top at height 0
inline constexpr float kTerrainReach = 24;

// Start ledges under the spawn points; respawned runners need none.
inline constexpr eng::Vec3 kLedgeSize{1.4f, 0.3f, 0.8f};  // across, tall, out from the wall

// ---- obstacles ("Obs", fatal) and corners ("Corner", solid ledges that slow rivals) ----
inline constexpr eng::Vec3 kObstacleSize{1.6f, 0.35f, 0.7f};  // across, tall, out from the wall
inline constexpr eng::Vec3 kCornerSize{1.8f, 0.5f, 0.6f};
// Without grip: a climber on a ledge slides in to the wall, where its sensor meets the wall and it
// pushes off again. With grip, the hold boost's backward push could keep it resting just off the
// wall, where the player's controller never pushes off.
inline constexpr float kCornerFriction = 0;
// Obstacles stay within these heights of a segment, so a runner respawned at the checkpoint on
// a segment's top edge lands clear of them.
inline constexpr float kSegmentClearTop = 9.5f;
inline constexpr float kSegmentClearBottom = 1.5f;
// Each obstacle and corner is moved up or down by up to this much, drawn per lane with the
// season's seed, so the lanes differ in detail but not in the number of obstacles.
inline constexpr float kRowJitter = 1.2f;

// A row of a segment: obstacles or corners at a height above the segment's bottom edge, in the
// lanes of `laneMask` (bit i: lane i), each lane raised by `stagger` × its lane index. `echoes`
// repeats the row that many times, each one idle hop (the jump model's) below the last: a
// climber who lets go meets every echo at the same point of its hop, so clearing the first
// clears them all, while a held hop is nearly two idle hops long and meets them at different
// points, so a holding climber has to be lucky twice (docs/tuning.md).
enum class RowKind { Obstacle, Corner };
struct Row {
  RowKind kind;
  float height;
  unsigned laneMask = 0xF;
  float stagger = 0;
  int echoes = 0;
};
inline constexpr int kMaxRows = 4;
struct SegmentDesign {
  const char* name;  // contains "segment": the segment marker of SegmentWeight
  int rowCount;
  std::array<Row, kMaxRows> rows;
};

// Every lane meets the same number of obstacles in every segment, so no lane is favoured.
inline constexpr std::array<SegmentDesign, 8> kSegments{{
    {"segment_open", 0, {}},
    {"segment_ledges", 2, {{{RowKind::Corner, 13}, {RowKind::Corner, 5}}}},
    {"segment_single", 1, {{{RowKind::Obstacle, 9, 0xF, 0, 1}}}},
    {"segment_single_high", 1, {{{RowKind::Obstacle, 13.5f, 0xF, 0, 1}}}},
    {"segment_stagger_up", 1, {{{RowKind::Obstacle, 5, 0xF, 2.5f}}}},
    {"segment_stagger_down", 1, {{{RowKind::Obstacle, 12.5f, 0xF, -2.5f}}}},
    {"segment_double", 1, {{{RowKind::Obstacle, 13.5f, 0xF, 0, 2}}}},
    {"segment_mixed", 2, {{{RowKind::Obstacle, 12}, {RowKind::Corner, 4}}}},
}};

// Segment weights per season, by list: list 0 (calm) fills the even slots from the top,
// list 1 (busy) the odd ones. A weight of 0 leaves the design out of that season's list.
struct SeasonSegments {
  std::array<float, kSegments.size()> calm;
  std::array<float, kSegments.size()> busy;
};
inline constexpr std::array<SeasonSegments, 5> kSeasonSegments{{
    // open ledges single high  up  down double mixed
    {{3, 2, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 1, 0, 0, 0, 2}},
    {{2, 2, 2, 0, 0, 0, 0, 0}, {0, 0, 1, 2, 1, 1, 0, 2}},
    {{2, 2, 2, 1, 0, 0, 0, 0}, {0, 1, 1, 2, 1, 1, 0, 1}},
    {{2, 1, 2, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1, 0, 2}},
    {{1, 2, 2, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1, 2, 1}},
}};
// Seeds of the map assembly, one per season: each season's course is the same in every run.
// Chosen by playing each candidate course with every bot (scripts/balance.py gives the table):
// on these an idle climber wins some races and loses others, and holding, though
// faster, dies more.
inline constexpr std::array<unsigned, 5> kSeasonSeeds{0x54FAE7A6u, 0x288F7588u, 0x090F3005u, 0x1C359162u, 0x488FA99Bu};

// ---- checkpoints: every segment's top edge ----
inline constexpr float kCheckpointSpacing = kSegmentHeight;
// A retry after a death starts a random distance, up to this, below its checkpoint, so it meets
// the obstacles at another moment than the fatal try. About one landing of an idle player, and
// well inside kSegmentClearTop.
inline constexpr float kRetrySpan = 5.5f;

// ---- runners ----
inline constexpr float kRunnerRadius = 0.45f;
inline constexpr float kRunnerHeight = 1.6f;  // end to end
inline constexpr float kRestGap = 0.02f;      // spawn this far off the wall

struct RunnerPhysics {
  float mass;
  float linearDrag;     // per second
  float friction;       // of the capsule, averaged with the wall's
  float wallStiffness;  // rope spring toward the wall plane, per s²
  float wallDamping;    // per s
  float laneStiffness;  // toward the lane centre, per s²
  float laneDamping;
  float press;  // the spring's anchor lies this far inside the wall, so the runner leans on it
};
// The player's controller holds it on the wall. A rival's is not: its grip (the wall's friction,
// averaged with the capsule's, times the spring's press into the wall) brakes it to a stop soon
// after it lands, so its jumps, chosen by its look-ahead, decide where it meets the wall; drag
// sets how far a jump drops and so a rival's pace. The drag here only places the templates'
// look-aheads: every race draws each rival's own drag from kRivalCharacter below.
inline constexpr RunnerPhysics kPlayerPhysics{1, 0, 0, 10, 0, 16, 8, 0.3f};
// Rivals differ in rope stiffness: their swings last differently long, so they meet the
// obstacles at different moments instead of moving in step.
inline constexpr std::array<RunnerPhysics, 3> kRivalPhysics{{
    {1, 2.0f, 0, 12, 0, 16, 8, 0.8f},
    {1, 2.0f, 0, 14, 0, 16, 8, 0.8f},
    {1, 2.0f, 0, 16, 0, 16, 8, 0.8f},
}};
// A rival's character, drawn anew for every race within these spans (RivalCharacter): drag sets
// its pace, reach how much of its full jump's landing its look-ahead covers (below 1 it can miss
// an obstacle there), lateness how many seconds late it notices what the look-ahead holds, and
// escape the chance that an obstacle contact kicks it away instead of killing it.
struct Range {
  float min, max;
};
struct RivalCharacterSpans {
  Range drag, reach, lateness, escape;
};
inline constexpr RivalCharacterSpans kRivalCharacter{{0.3f, 1.15f}, {0.7f, 1.05f}, {0, 0.3f}, {0.2f, 0.6f}};

// The player controller's own constants, for the jump model (content/jump_model.h): the push-off
// phase and the hold boost per physics step, on the wall and the extra in flight.
inline constexpr float kPlayerPushOffBack = 11;
inline constexpr float kPlayerPushOffSeconds = 0.3f;
inline constexpr float kPlayerHoldDown = 0.1f;
inline constexpr float kPlayerHoldDownInFlight = 0.05f;
inline constexpr float kPlayerHoldBack = 0.015f;

// Wall sensor (WallSensor): a sphere reaching just past the capsule's front, so it meets
// the wall in the step the capsule lands (the player's wall step turns whatever speed is left
// toward the wall into sideways speed) and leaves it on every push-off.
inline constexpr float kWallSensorRadius = 0.3f;
inline constexpr float kWallSensorReach = 0.05f;  // past the capsule's front
inline constexpr float kWallSensorForward = kRunnerRadius + kWallSensorReach - kWallSensorRadius;

// A rival's look-ahead (LookAheadSensor) is a box in its own frame (across, up, forward) on the
// wall where its full jump would land: an obstacle or corner there makes the jump a light one,
// which lands above it, and the next full jump clears it. The drops are worked out from each
// rival's physics above with the rival controller's jump speeds, so the boxes follow any
// retuning of stiffness, press or drag.
inline constexpr float kRivalFullJumpDown = 10.5f;  // the rival controller's jump speeds
inline constexpr float kRivalLightJumpDown = 2.7f;
inline constexpr float kRivalJumpBack = 15.5f;
inline constexpr float kPhysicsStep = 0.02f;  // the engine's default step and gravity
inline constexpr float kGravity = 9.81f;
inline constexpr float kLookAheadBand = 2.4f;  // the capsule's height plus a margin
inline constexpr float kLookAheadForward = 0.1f;
// Both look-aheads use this box; the second (LookAheadSensor, obstacles only, read by no
// behaviour) sits where a light jump lands.
inline constexpr eng::Vec3 kLookAheadSize{1.8f, kLookAheadBand, 0.9f};  // 1.8 wide: one lane only

// Side sensor (SideSensor), kept in world axes: it meets a neighbour that drifts out of
// its lane.
inline constexpr eng::Vec3 kSideSensorSize{1.0f, 1.8f, 2.2f};

// ---- physics layers ----
inline constexpr int kPlayerLayer = layers::kPlayer;
inline constexpr int kWallLayer = layers::kWall;  // the landing rays look here
inline constexpr int kObstacleLayer = layers::kObstacle;
inline constexpr int kTriggerLayer = layers::kTrigger;
inline constexpr int kRivalLayer = layers::kRival;
inline constexpr int kSideSensorLayer = layers::kSideSensor;

// ---- camera: behind the climbers, framing the four lanes ----
// Level, 18 from the wall and 3 below the player: the player sits under the standings and the
// view shows about 13 units of wall below it. A wider view would put the climbers just above
// the player under the standings.
inline constexpr float kCameraDistance = 18;  // from the wall face
inline constexpr float kCameraStartBelowSpawn = 3;
inline constexpr float kCameraPitch = 0;  // degrees down
inline constexpr float kCameraFieldOfView = 60;

}  // namespace dropline::tuning
