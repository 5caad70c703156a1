#pragma once
// Where the course puts things, worked out from the tuning values: lanes, the wall face, the
// spawn points, the finish and the checkpoints, in map-local and in world coordinates.
#include <vector>

#include "content/tuning.h"
#include "engine/core/math.h"

namespace dropline::content {

// Map-local x of a lane's centre; lane 0 is at +x (world -z).
inline float LaneX(int lane) {
  return (0.5f * static_cast<float>(tuning::kLaneCount - 1) - static_cast<float>(lane)) * tuning::kLaneSpacing;
}
inline float LanesHalfWidth() { return 0.5f * static_cast<float>(tuning::kLaneCount) * tuning::kLaneSpacing; }

// The map's rotation maps local (x, y, z) to world (z, y, -x).
inline eng::Vec3 MapToWorld(eng::Vec3 local) { return tuning::kMapPosition + eng::Vec3{local.z, local.y, -local.x}; }
inline float WorldHeight(float mapHeight) { return tuning::kMapPosition.y + mapHeight; }

// The wall face (map-local z = 0) in world x, and a runner's centre resting against it.
inline float WallFaceX() { return tuning::kMapPosition.x; }
inline float RestX() { return WallFaceX() - tuning::kRunnerRadius - tuning::kRestGap; }
inline float LaneWorldZ(int lane) { return tuning::kMapPosition.z - LaneX(lane); }

// Slot 0 is the player, 1 to 3 the rivals.
inline eng::Vec3 SpawnPoint(int slot) {
  return {RestX(), WorldHeight(tuning::kSpawnHeight), LaneWorldZ(tuning::kSlotLane[static_cast<size_t>(slot)])};
}

// Map-local height of segment k's bottom edge; segment 0 is the top one.
inline float SegmentBottom(int k) {
  return tuning::kSpawnHeight - tuning::kStartClear - static_cast<float>(k + 1) * tuning::kSegmentHeight;
}

inline float FinishWorldHeight() { return WorldHeight(tuning::kFinishHeight); }

// World heights of the checkpoints, highest first: the top edge of every segment.
inline std::vector<float> CheckpointHeights() {
  std::vector<float> out;
  const float top = tuning::kSpawnHeight - tuning::kStartClear;
  for (float h = top; h > SegmentBottom(tuning::kSegmentCount - 1) + 0.5f * tuning::kCheckpointSpacing;
       h -= tuning::kCheckpointSpacing)
    out.push_back(WorldHeight(h));
  return out;
}

}  // namespace dropline::content
