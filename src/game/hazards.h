#pragma once
// What kills a runner. Every sensor, controller and bot asks here, so a new kind of obstacle is
// added in this one place.
#include <array>
#include <string_view>

#include "game/vocabulary.h"

namespace dropline {

// The tags of what kills a runner that touches it.
inline constexpr std::array<const char*, 1> kDeadlyTags{tags::kObstacle};

// Whether a collider tagged `tag` kills the runner that touches it.
constexpr bool IsDeadly(std::string_view tag) {
  for (std::string_view deadly : kDeadlyTags)
    if (tag == deadly) return true;
  return false;
}

}  // namespace dropline
