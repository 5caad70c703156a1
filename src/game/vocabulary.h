#pragma once
// Names that code and content must agree on: tags the sensors read, the runner's animation
// states, the physics layers, the scene objects found by name and the scene indices. The texts
// are what scenes and stored data hold, so they never change.
#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace dropline {

namespace tags {
inline constexpr const char* kObstacle = "Obs";
inline constexpr const char* kCorner = "Corner";
inline constexpr const char* kWall = "LeftWall";
inline constexpr const char* kRightWall = "RightWall";
inline constexpr const char* kWallDouble = "LeftWallDouble";
inline constexpr const char* kRightWallDouble = "RightWallDouble";
inline constexpr const char* kTerrain = "Terrain";
inline constexpr const char* kDetectFall = "DetectFall";
inline constexpr const char* kUpCorner = "UpCorner";
inline constexpr const char* kRunner = "Player";  // every runner's body, counted by the finish line
inline constexpr const char* kSideSensor = "Enemy";
}  // namespace tags

// The runner's animation states: the controllers play them, the sounds and the figure read them.
namespace anims {
inline constexpr const char* kJump = "Jump";              // the push-off from the wall
inline constexpr const char* kFinishJump = "FinishJump";  // the wall back in reach at the end of a jump
inline constexpr const char* kDeath = "Death";            // hit, or knocked out
inline constexpr const char* kFinish = "Finish";          // across the finish line
}  // namespace anims

namespace layers {
inline constexpr int kPlayer = 0;
inline constexpr int kWall = 8;  // the landing rays look here
inline constexpr int kObstacle = 9;
inline constexpr int kTrigger = 10;
inline constexpr int kRival = 12;
inline constexpr int kSideSensor = 13;
constexpr uint32_t Mask(int layer) { return 1u << layer; }
}  // namespace layers

namespace names {
inline constexpr const char* kFinish = "finish";
inline constexpr const char* kFinishedBanner = "FINISHED";
inline constexpr const char* kDirector = "Director";
inline constexpr const char* kMainCamera = "Main Camera";
// The name field's text before the player types one, and the player runner's own name.
inline constexpr const char* kDefaultPlayerName = "Player";
// Runner slots: the player, then rivals 1 to 3.
inline constexpr int kSlotCount = 4;
inline constexpr int kPlayerSlot = 0;
inline constexpr std::array<const char*, kSlotCount> kSpawnPoints{"RespPlayer", "RespNpc1", "RespNpc2", "RespNpc3"};
inline constexpr std::array<const char*, kSlotCount> kFacingPoints{"PlayerLeft", "Npc1Left", "Npc2Left", "Npc3Left"};
}  // namespace names

// Where the director places a season's map, and the turn of the map and of every runner spawned
// on it: forward is world +x, into the wall.
inline constexpr eng::Vec3 kCourseOrigin{15.525f, -249.67f, 23.429f};
inline eng::Quat CourseRotation() { return eng::Quat::Euler(0, 90, 0); }

namespace scenes {
inline constexpr int kBoot = 0;
inline constexpr int kRace = 1;
}  // namespace scenes

}  // namespace dropline
