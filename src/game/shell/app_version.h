#pragma once
#include <string_view>

namespace dropline {

// The app's version; the full version is the short one followed by the build in parentheses.
struct AppVersion {
  static constexpr std::string_view fullVersion = "1.0(9)";
  static constexpr std::string_view shortVersion = "1.0";
  static constexpr int buildNumber = 9;
};

}  // namespace dropline
