#pragma once
// A texture's mip levels made on the CPU. Software OpenGL (llvmpipe) makes glGenerateMipmap a
// chain of blits, and the first ones compile shaders: a tenth of a second for each new texture
// shape, paid inside the frame that first shows the texture. Our textures are small, so an area
// filter here costs well under a millisecond and never stalls a frame.
#include <cstdint>
#include <vector>

namespace dropline {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Level 1 down to 1×1 (level 0 is the image itself): each level halves the one above, rounding
// down as OpenGL sizes levels, and each texel is the area-weighted mean of the texels it covers.
std::vector<MipLevel> MipChain(const uint8_t* rgba, int width, int height);

// Uploads level 0 and the chain into the bound GL_TEXTURE_2D as GL_RGBA8.
void UploadMipChain(const uint8_t* rgba, int width, int height);

}  // namespace dropline
