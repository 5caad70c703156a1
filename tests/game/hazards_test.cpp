#include "game/hazards.h"

#include <gtest/gtest.h>

#include <string>

#include "game/vocabulary.h"

namespace dropline {
namespace {

// The obstacle tag, exactly as scenes store it, is what kills; every other tag the course uses,
// and near misses of the obstacle tag, do not.
TEST(Hazards, OnlyTheObstacleTagIsDeadly) {
  struct Case {
    std::string tag;
    bool deadly;
  };
  const Case cases[] = {
      {"Obs", true},
      {tags::kCorner, false},
      {tags::kWall, false},
      {tags::kRightWall, false},
      {tags::kWallDouble, false},
      {tags::kRightWallDouble, false},
      {tags::kTerrain, false},
      {tags::kDetectFall, false},
      {tags::kUpCorner, false},
      {tags::kRunner, false},
      {tags::kSideSensor, false},
      {"obs", false},
      {"Obs ", false},
      {"Ob", false},
      {"", false},
      {std::string("Obs\0", 4), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDeadly(c.tag), c.deadly) << "'" << c.tag << "'";
}

}  // namespace
}  // namespace dropline
