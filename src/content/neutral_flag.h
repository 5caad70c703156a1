#pragma once
// A plain flag for a country code that has no picture: a light field with the code's two
// letters, so a standings row never shows an empty box.
#include <string_view>

#include "engine/render/render.h"

namespace dropline::content {

inline constexpr int kNeutralFlagWidth = 48, kNeutralFlagHeight = 33;  // the flag pictures' 16:11

// Letters A to Z are drawn; any other character leaves its place blank.
eng::Texture NeutralFlag(std::string_view code);

}  // namespace dropline::content
