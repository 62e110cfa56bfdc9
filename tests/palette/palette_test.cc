// SPDX-License-Identifier: MIT
#include "palette/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "palette/internal/rainbow_prefix.h"

namespace {

using Rgb = std::array<double, 3>;

// Checks that each colour is opaque, then drops alpha so that palettes can be compared as plain
// triples. The check is non-fatal, so the result keeps one entry per colour.
std::vector<Rgb> Components(const std::vector<R::Color_T<double>>& palette) {
  std::vector<Rgb> rgb;
  for (const R::Color_T<double>& c : palette) {
    EXPECT_EQ(c.alpha, 1.0);
    rgb.push_back({c.red, c.green, c.blue});
  }
  return rgb;
}

struct PaletteCase {
  int n;
  std::vector<Rgb> colors;
};

// Components are compared with exact double equality, so the expected values include the rounding
// left by the hue arithmetic; a reordered but algebraically equal formula can fail here.
TEST(RainbowColorsTest, ExactColours) {
  const std::vector<PaletteCase> cases = {
      {1, {{1, 0, 0}}},
      {2, {{1, 0, 0}, {0, 1, 1}}},
      // The third hue is exactly T4, so it falls in the cyan-to-blue segment
      // and its green is not quite 0.
      {3, {{1, 0, 0}, {0, 1, 0}, {0, 2.220446049250313e-16, 1}}},
      {4, {{1, 0, 0}, {0.4999999999999999, 1, 0}, {0, 1, 1}, {0.5000000000000002, 0, 1}}},
      // The second hue is exactly S and the sixth exactly T5: each belongs
      // to the segment below its boundary.
      {6,
       {{1, 0, 0},
        {1, 1, 0},
        {0, 1, 0},
        {0, 1, 1},
        {0, 2.220446049250313e-16, 1},
        {0.9999999999999998, 0, 1}}},
  };
  for (const PaletteCase& c : cases) {
    EXPECT_EQ(Components(R::GetRainbowColors(c.n)), c.colors) << "n = " << c.n;
  }
}

// With exact arithmetic, hue 11/12 would give a blue of 6 * (1 - 11/12) = 0.5. The expected value
// falls just short because the hue is summed step by step.
TEST(RainbowColorsTest, TwelfthOfTwelveFromAccumulatedHue) {
  const std::vector<Rgb> rgb = Components(R::GetRainbowColors(12));
  ASSERT_EQ(rgb.size(), 12u);
  EXPECT_EQ(rgb[11], (Rgb{1, 0, 0.4999999999999991}));
}

// Green is i / n, so it stops one step short of 1: for n = 4 it ends at 0.75.
TEST(HeatColorsTest, ExactColours) {
  const std::vector<PaletteCase> cases = {
      {1, {{1, 0, 0}}},
      {2, {{1, 0, 0}, {1, 0.5, 0}}},
      {4, {{1, 0, 0}, {1, 0.25, 0}, {1, 0.5, 0}, {1, 0.75, 0}}},
  };
  for (const PaletteCase& c : cases) {
    EXPECT_EQ(Components(R::GetHeatColors(c.n)), c.colors) << "n = " << c.n;
  }
}

TEST(PaletteTest, NoColoursForCountsBelowOne) {
  for (const int n : {0, -5, -2147483647 - 1}) {
    EXPECT_TRUE(R::GetRainbowColors(n).empty()) << n;
    EXPECT_TRUE(R::GetHeatColors(n).empty()) << n;
  }
}

TEST(PaletteTest, SizesAndOpacity) {
  for (const int n : {1, 7, 100, 1000}) {
    const auto rainbow = R::GetRainbowColors(n);
    const auto heat = R::GetHeatColors(n);
    // Fatal, because the loop below indexes both palettes up to n - 1.
    ASSERT_EQ(rainbow.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(heat.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      for (const double v : {rainbow[i].red, rainbow[i].green, rainbow[i].blue, heat[i].green}) {
        EXPECT_LE(v, 1.0) << "n = " << n << ", colour " << i;
      }
      EXPECT_EQ(rainbow[i].alpha, 1.0);
      EXPECT_EQ(heat[i].alpha, 1.0);
    }
  }
}

// The prefix is built by the same accumulation, so it must agree bit for bit
// with the head of the full palette.
TEST(RainbowPrefixTest, IsTheHeadOfTheFullPalette) {
  for (const int n : {1, 2, 3, 6, 12, 97, 1000}) {
    const auto full = Components(R::GetRainbowColors(n));
    // Limits below 1 give an empty prefix and limits above n are capped: for n = 3, limit 2 gives
    // two colours and limit 5 gives three.
    for (const int limit : {-1, 0, 1, 2, 5, n - 1, n, n + 3}) {
      const auto prefix = Components(heatclust::RainbowPrefix(n, limit));
      const std::size_t expected = limit <= 0 ? 0 : static_cast<std::size_t>(std::min(n, limit));
      // Must stop the test on a mismatch: std::equal takes its length from the prefix alone and
      // would run past the end of a shorter full palette.
      ASSERT_EQ(prefix.size(), expected) << "n = " << n << ", limit = " << limit;
      EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), full.begin()))
          << "n = " << n << ", limit = " << limit;
    }
  }
}

// At four doubles a colour the full palette would need about 64 GiB, so the limit has to bound the
// work, not just trim the result.
TEST(RainbowPrefixTest, HugeCountBuildsOnlyWhatIsAsked) {
  const auto head = heatclust::RainbowPrefix(2147483647, 2);
  ASSERT_EQ(head.size(), 2u);
  EXPECT_EQ(Components(head)[0], (Rgb{1, 0, 0}));
  EXPECT_EQ(head[1].red, 1.0);
  // One hue step is about 4.7e-10 and green rises at six times the hue, giving roughly 2.8e-9:
  // tiny, but not rounded away to 0.
  EXPECT_GT(head[1].green, 0.0);
  EXPECT_LT(head[1].green, 1e-8);
}

}  // namespace
