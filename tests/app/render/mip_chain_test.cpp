/*
 * Checks the smaller levels made from an RGBA image: first their sizes, then their colours, then
 * input without pixels. The colour tests use images small enough to work out by hand, including
 * odd sizes where a source texel is split between two targets.
 */
#include "app/render/mip_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dropline {
namespace {

// Pixels are packed as four bytes each with no padding between rows, the layout MipChain is given
// throughout these tests.
std::vector<uint8_t> Fill(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
  return px;
}

TEST(MipChain, SizesHalveRoundingDownToOneByOneAsOpenGlCountsLevels) {
  // The sizes start below the full image, so a 1×1 source expects an empty list. A side that has
  // reached 1 stays there while the other goes on halving, as in 8×32: 1×4, 1×2, 1×1.
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  };
  const Case cases[] = {
      {128, 128, {{64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
      {54, 96, {{27, 48}, {13, 24}, {6, 12}, {3, 6}, {1, 3}, {1, 1}}},
      {8, 32, {{4, 16}, {2, 8}, {1, 4}, {1, 2}, {1, 1}}},
      {3, 1, {{1, 1}}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> px = Fill(c.w, c.h, 1, 2, 3, 4);
    const std::vector<MipLevel> chain = MipChain(px.data(), c.w, c.h);
    // The loop indexes both lists by the same i, so a difference in length has to end the test
    // here.
    ASSERT_EQ(chain.size(), c.sizes.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i].width, c.sizes[i].first) << c.w << "x" << c.h << " level " << i + 1;
      EXPECT_EQ(chain[i].height, c.sizes[i].second) << c.w << "x" << c.h << " level " << i + 1;
      EXPECT_EQ(chain[i].rgba.size(), static_cast<size_t>(chain[i].width * chain[i].height * 4));
    }
  }
}

TEST(MipChain, AFlatColourStaysThatColourOnEveryLevel) {
  const std::vector<uint8_t> px = Fill(54, 96, 200, 17, 255, 128);
  for (const MipLevel& m : MipChain(px.data(), 54, 96))
    for (size_t i = 0; i < m.rgba.size(); i += 4) {
      ASSERT_EQ(m.rgba[i], 200);
      ASSERT_EQ(m.rgba[i + 1], 17);
      ASSERT_EQ(m.rgba[i + 2], 255);
      ASSERT_EQ(m.rgba[i + 3], 128);
    }
}

TEST(MipChain, EachTexelIsTheAreaMeanOfTheTexelsItCovers) {
  // 2×2 → 1×1: the plain mean of the four.
  const std::vector<uint8_t> square = {0, 0, 0, 0, 255, 255, 255, 255, 100, 0, 0, 255, 0, 100, 0, 255};
  const std::vector<MipLevel> a = MipChain(square.data(), 2, 2);
  ASSERT_EQ(a.size(), 1u);
  // Means are rounded to nearest: red is (0 + 255 + 100 + 0) / 4 = 88.75 → 89 and alpha 765 / 4 =
  // 191.25 → 191. Colour is not weighted by alpha; the transparent texel counts as a full quarter.
  EXPECT_EQ(a[0].rgba, (std::vector<uint8_t>{89, 89, 64, 191}));

  // 3×1 → 1×1 covers all three texels equally: an odd edge is not dropped.
  const std::vector<uint8_t> row = {0, 0, 0, 255, 0, 0, 0, 255, 255, 30, 0, 255};
  const std::vector<MipLevel> b = MipChain(row.data(), 3, 1);
  ASSERT_EQ(b.size(), 1u);
  // Red is 255 / 3 = 85 and green 30 / 3 = 10.
  EXPECT_EQ(b[0].rgba, (std::vector<uint8_t>{85, 10, 0, 255}));

  // 5×2 → 2×1: the middle column is shared half and half.
  std::vector<uint8_t> stripes;
  for (int y = 0; y < 2; ++y)
    for (uint8_t v : {0, 0, 200, 100, 100}) stripes.insert(stripes.end(), {v, v, v, 255});
  // Each of the two target texels covers 5 / 2 = 2.5 source columns.
  const std::vector<MipLevel> c = MipChain(stripes.data(), 5, 2);
  ASSERT_FALSE(c.empty());
  ASSERT_EQ(c[0].width, 2);
  EXPECT_EQ(c[0].rgba[0], 40);   // (0 + 0 + 0.5 × 200) / 2.5
  EXPECT_EQ(c[0].rgba[4], 120);  // (0.5 × 200 + 100 + 100) / 2.5
}

TEST(MipChain, NoPixelsGiveNoLevels) {
  // A null pointer with a real size and a real pointer with zero width must both give an empty
  // chain.
  EXPECT_TRUE(MipChain(nullptr, 4, 4).empty());
  const std::vector<uint8_t> px = Fill(2, 2, 1, 1, 1, 1);
  EXPECT_TRUE(MipChain(px.data(), 0, 2).empty());
}

}  // namespace
}  // namespace dropline
