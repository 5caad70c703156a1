/*
 * Builds smaller copies of an RGBA image by repeated area averaging and uploads them as texture
 * levels. MipChain feeds each level from Shrink back in as the next source, and Shrink filters
 * across and then down with the weights from Footprints. UploadMipChain sends the original first,
 * then the chain in order.
 */
#include "app/render/mip_chain.h"

#include <algorithm>
#include <cmath>

#include "app/render/gl.h"

namespace dropline {

namespace {

// The source texels under destination texel i, with the share of each, when n texels shrink to m.
struct Tap {
  int index;
  float weight;
};

// Each texel's weights sum to 1, up to rounding. Shrinking 5 to 2 gives a span of 2.5: texel 0
// takes 0.4, 0.4 and 0.2 of sources 0 to 2, and texel 1 takes 0.2, 0.4 and 0.4 of sources 2 to 4.
std::vector<std::vector<Tap>> Footprints(int n, int m) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(m));
  const double span = static_cast<double>(n) / m;
  for (int i = 0; i < m; ++i) {
    const double from = i * span, to = (i + 1) * span;
    for (auto j = static_cast<int>(std::floor(from)); j < n && j < to; ++j) {
      const double share = std::min(to, j + 1.0) - std::max(from, static_cast<double>(j));
      if (share > 0) taps[static_cast<size_t>(i)].push_back({j, static_cast<float>(share / span)});
    }
  }
  return taps;
}

MipLevel Shrink(const uint8_t* src, int w, int h) {
  MipLevel out;
  // A side already at 1 stays there while the other keeps halving.
  out.width = std::max(1, w / 2);
  out.height = std::max(1, h / 2);
  const auto across = Footprints(w, out.width), down = Footprints(h, out.height);
  // Rows first, into floats, then columns.
  std::vector<float> rows(static_cast<size_t>(out.width) * static_cast<size_t>(h) * 4, 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < out.width; ++x)
      for (const Tap& t : across[static_cast<size_t>(x)])
        for (int c = 0; c < 4; ++c)
          rows[(static_cast<size_t>(y) * out.width + x) * 4 + c] +=
              t.weight * src[(static_cast<size_t>(y) * w + t.index) * 4 + c];
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (const Tap& t : down[static_cast<size_t>(y)])
          sum += t.weight * rows[(static_cast<size_t>(t.index) * out.width + x) * 4 + c];
        // Rounding happens just once, after both passes; the clamp keeps float error from wrapping
        // a byte.
        out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
            static_cast<uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
      }
  return out;
}

}  // namespace

std::vector<MipLevel> MipChain(const uint8_t* rgba, int width, int height) {
  std::vector<MipLevel> chain;
  if (!rgba || width <= 0 || height <= 0) return chain;
  const uint8_t* src = rgba;
  int w = width, h = height;
  // A 5 by 3 image yields 2 by 1, then 1 by 1; a 1 by 1 image yields an empty chain.
  while (w > 1 || h > 1) {
    chain.push_back(Shrink(src, w, h));
    // Points into the newest level, which Shrink has finished reading before push_back can move
    // the chain's storage.
    src = chain.back().rgba.data();
    w = chain.back().width;
    h = chain.back().height;
  }
  return chain;
}

void UploadMipChain(const uint8_t* rgba, int width, int height) {
  // Rows are tightly packed; this setting remains in force after the return.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  GLint level = 1;
  for (const MipLevel& m : MipChain(rgba, width, height))
    glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, m.width, m.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
}

}  // namespace dropline
