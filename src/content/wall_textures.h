#pragma once
// The six course textures: rock faces made with gradient noise, tileable in both directions and
// quiet (low in contrast) so that whatever stands on the wall reads against every one of them.
#include <cstdint>
#include <vector>

namespace dropline::content {

inline constexpr int kWallTextureCount = 6;
inline constexpr int kWallTextureSize = 128;  // square, a power of two so every mip level tiles

// RGBA rows, row 0 at the top; texture 0 to 5 (granite, sandstone, ice, slate, limestone, red
// rock). Made once per process: the pixels are constant. An index out of range gives texture 0.
const std::vector<uint8_t>& WallTexturePixels(int index);

}  // namespace dropline::content
