// SPDX-License-Identifier: MIT
#include "rectangles/internal/cluster_rectangles.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "interface/heatclust.h"
#include "palette/internal/rainbow_prefix.h"
#include "palette/palette.h"

namespace {

constexpr double kUnwritten = -7.25;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Marks {
  std::vector<double> rows;
  std::vector<double> cols;
};

// Runs the entry with a rects buffer of exactly 7 * rectCount reals (one
// sentinel real when none is expected, to show that nothing is written).
std::vector<double> Rectangles(const Marks& marks, int rectCount, int colorCount,
                               std::vector<double> extent = {10, 6},
                               std::vector<double> origin = {100, 200}) {
  const int dims[2] = {static_cast<int>(marks.rows.size()), static_cast<int>(marks.cols.size())};
  std::vector<double> rects(rectCount > 0 ? static_cast<std::size_t>(7 * rectCount) : 1,
                            kUnwritten);
  ProcessClusterOnRect(dims, extent.data(), origin.data(), marks.rows.data(), marks.cols.data(),
                       rects.data(), &colorCount);
  return rects;
}

const Marks kExample = {{1, 0, 1, 0}, {1, 0, 0}};

TEST(ClusterRectanglesTest, WorkedExample) {
  EXPECT_EQ(Rectangles(kExample, 2, 0),
            (std::vector<double>{200, 200, 100, 105, 206, 206, 105, 110, 1, 0, 0, 1, 0, 1}));
}

TEST(ClusterRectanglesTest, ColourCountCyclesThePalette) {
  EXPECT_EQ(Rectangles(kExample, 2, 1),
            (std::vector<double>{200, 200, 100, 105, 206, 206, 105, 110, 1, 1, 0, 0, 0, 0}));
  // Four rectangles over three colours: the fourth takes colour 0 again.
  const std::vector<double> rects = Rectangles({{1, 1, 1, 1}, {1}}, 4, 3);
  const auto palette = R::GetRainbowColors(3);
  for (int r = 0; r < 4; ++r) {
    const auto& c = palette[static_cast<std::size_t>(r % 3)];
    EXPECT_EQ(rects[static_cast<std::size_t>(r + 4 * 4)], c.red) << r;
    EXPECT_EQ(rects[static_cast<std::size_t>(r + 5 * 4)], c.green) << r;
    EXPECT_EQ(rects[static_cast<std::size_t>(r + 6 * 4)], c.blue) << r;
  }
}

// A negative count has no palette to cycle through; it is read as 0, so
// every rectangle takes its own colour.
TEST(ClusterRectanglesTest, NegativeColourCountMeansOneColourPerRectangle) {
  const Marks marks = {{1, 0, 1, 1}, {1, 1, 0}};
  const std::vector<double> expected = Rectangles(marks, 6, 0);
  for (const int count : {-1, -6, std::numeric_limits<int>::min()}) {
    EXPECT_EQ(Rectangles(marks, 6, count), expected) << count;
  }
}

// Only the first K colours of a palette are ever used, so a huge count
// costs no more than a small one.
TEST(ClusterRectanglesTest, HugeColourCountTakesTheHeadOfItsPalette) {
  const std::vector<double> rects = Rectangles(kExample, 2, std::numeric_limits<int>::max());
  const auto head = heatclust::RainbowPrefix(std::numeric_limits<int>::max(), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(rects[static_cast<std::size_t>(r + 8)], head[static_cast<std::size_t>(r)].red);
    EXPECT_EQ(rects[static_cast<std::size_t>(r + 10)], head[static_cast<std::size_t>(r)].green);
    EXPECT_EQ(rects[static_cast<std::size_t>(r + 12)], head[static_cast<std::size_t>(r)].blue);
  }
}

TEST(ClusterRectanglesTest, UnmarkedLeadingRowsBelongToNoRectangle) {
  const std::vector<double> rects = Rectangles({{0, 1, 0, 0}, {1, 0, 0}}, 1, 0, {4, 3}, {0, 0});
  EXPECT_EQ(rects, (std::vector<double>{0, 1, 3, 4, 1, 0, 0}));
}

TEST(ClusterRectanglesTest, OnlyMarksExactlyOneCount) {
  EXPECT_EQ(
      heatclust::MarkedBoundaries(
          std::vector<double>{1, 0.9999999999999999, kNaN, 2, -1, 1.0000000000000002, 1}.data(), 7),
      (std::vector<int>{0, 6, 7}));
}

TEST(ClusterRectanglesTest, NoBandInOneDimensionWritesNothing) {
  const std::vector<Marks> cases = {
      {{1, 0, 1, 0}, {0, 0, 0}},  // no column mark
      {{1, 0, 1, 0}, {}},         // C = 0
      {{}, {1, 1}},               // R = 0
      {{kNaN, 0.5}, {1, 1}},      // no row mark equal to 1.0
  };
  for (const Marks& m : cases) EXPECT_EQ(Rectangles(m, 0, 0), (std::vector<double>{kUnwritten}));
  // Negative dimensions read no marks and make no band.
  const int dims[2] = {-4, -3};
  const double extent[2] = {1, 1};
  const double origin[2] = {0, 0};
  const int colors = 0;
  double rects = kUnwritten;
  ProcessClusterOnRect(dims, extent, origin, nullptr, nullptr, &rects, &colors);
  EXPECT_EQ(rects, kUnwritten);
}

// Two row bands and three column bands: rectangles 0 and 1 lie in column
// band 0, 2 and 3 in band 1, 4 and 5 in band 2; the row band changes
// fastest.
TEST(ClusterRectanglesTest, ColumnBandFirstRowBandFastest) {
  const std::vector<double> rects = Rectangles({{1, 0, 1, 0}, {1, 0, 1, 1}}, 6, 0, {4, 4}, {0, 0});
  const std::vector<double> colStart = {0, 0, 2, 2, 3, 3};
  const std::vector<double> rowStart = {0, 2, 0, 2, 0, 2};
  const std::vector<double> colEnd = {2, 2, 3, 3, 4, 4};
  const std::vector<double> rowEnd = {2, 4, 2, 4, 2, 4};
  const auto column = [&](int c) {
    return std::vector<double>(rects.begin() + 6 * c, rects.begin() + 6 * (c + 1));
  };
  EXPECT_EQ(column(0), colStart);
  EXPECT_EQ(column(1), rowStart);
  EXPECT_EQ(column(2), colEnd);
  EXPECT_EQ(column(3), rowEnd);
  const auto palette = R::GetRainbowColors(6);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(column(4)[r], palette[r].red) << r;
}

}  // namespace
