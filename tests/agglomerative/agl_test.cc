// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "interface/heatclust.h"
#include "support/agl_result.h"

namespace {

using heatclust::testing::AglResult;
using heatclust::testing::ExpectCompleteHierarchies;
using heatclust::testing::RunAgl;
using heatclust::testing::SameBits;

// Checks Agl, which joins the rows and the columns of one matrix in a single interleaved sequence
// of merges. A test builds a matrix stored column by column, runs it under a method code with its
// row and column counts, and compares the arrays that come back. In those arrays dimension is 0
// for a row merge and 1 for a column merge, and merge holds the first members of all merges, then
// the second members. A negative member is a single 1-based position and a positive one an earlier
// merge. The tests share only constants, so they can run in any order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows (0, 0), (10, 0), (1, 0); columns (0, 10, 1) and (0, 0, 0).
const std::vector<double> kExample = {0, 10, 1, 0, 0, 0};

// The seed fixes the matrix within one standard library, but normal_distribution may give other
// values in another, so tests on this data should check properties or compare runs, not literal
// numbers.
std::vector<double> RandomMatrix(int n, int m, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal;
  std::vector<double> data(static_cast<size_t>(n * m));
  for (double& x : data) x = normal(gen);
  return data;
}

// Rows 1 and 3 join at distance 1. Row 2 is 10 and 9 away from them, so it joins at the average,
// 9.5. The columns come last.
TEST(AglTest, AverageWorkedExample) {
  const AglResult r = RunAgl(1, 3, 2, kExample);
  EXPECT_EQ(r.merge, (std::vector<int>{-1, -2, -1, -3, 1, -2}));
  EXPECT_EQ(r.height, (std::vector<double>{1, 9.5, 10.5}));
  EXPECT_EQ(r.dimension, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(r.row_order, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(r.col_order, (std::vector<int>{1, 2}));
  // A merged row or column is kept at the higher position as a size-weighted mean: row 3 becomes
  // 0.5, then (10 + 2 * 0.5) / 3 = 11/3. The column merge then averages 11/3 with 0 to give 11/6,
  // and 10 with 0 to give 5 in the already absorbed row 2.
  EXPECT_EQ(r.data, (std::vector<double>{0, 10, 11.0 / 3, 0, 5, 11.0 / 6}));
}

TEST(AglTest, DistancesAreTheMergeDistancesBeforeTheHeightRule) {
  // Average worked example: the columns end 11/3 apart, below the previous
  // height 9.5, so their merge is drawn at 10.5 but reports 11/3.
  const AglResult plain = heatclust::testing::RunAglDistances(&AglDistances, 1, 3, 2, kExample);
  EXPECT_EQ(plain.height, (std::vector<double>{1, 9.5, 10.5}));
  EXPECT_EQ(plain.distance, (std::vector<double>{1, 9.5, 11.0 / 3}));

  // Centroid linkage on random data makes inversions: each lifted height is
  // the previous height (held in single precision) plus 1, and the
  // distance keeps the value the pass found.
  const AglResult r =
      heatclust::testing::RunAglDistances(&AglDistances, 2, 30, 6, RandomMatrix(30, 6, 3));
  float previous = 0.0f;
  int lifted = 0;
  for (int t = 0; t < r.merges(); ++t) {
    // Strictly lower: a distance equal to the previous height is kept as it is.
    if (r.distance[t] < static_cast<double>(previous)) {
      ++lifted;
      EXPECT_EQ(r.height[t], static_cast<double>(previous + 1.0f)) << "merge " << t;
    } else {
      EXPECT_EQ(r.height[t], r.distance[t]) << "merge " << t;
    }
    // Narrowing the reported height here, lifted or not, mirrors the single-precision rule; a
    // double would make the exact comparisons above fail.
    previous = static_cast<float>(r.height[t]);
  }
  // Without at least one inversion the lifted branch would go untested.
  EXPECT_GT(lifted, 0);

  // With no valid pair every merge is forced: infinite distance, and the
  // heights still count up.
  const AglResult forced =
      heatclust::testing::RunAglDistances(&AglDistances, 1, 3, 3, std::vector<double>(9, kNaN));
  // Infinity is not below the previous height, so the comparison above would not lift these
  // merges; forced merges take previous plus 1 regardless, starting from 0.
  for (int t = 0; t < forced.merges(); ++t) {
    EXPECT_EQ(forced.distance[t], std::numeric_limits<double>::infinity());
    EXPECT_EQ(forced.height[t], t + 1.0);
  }
}

TEST(AglTest, WardWorkedExampleMergesTheColumnsSecond) {
  const AglResult r = RunAgl(0, 3, 2, kExample);
  // Row 2 to the merged rows: (2/3) * 10 + (2/3) * 9 - (1/3) * 1 = 37/3, about 12.33. The columns,
  // now (10, 0.5) and (0, 0) over the two active rows, are sqrt(100.25), about 10.01, apart and so
  // go first. The last row merge still reports 37/3, unchanged by the column merge. The results
  // are compared exactly, so keep the order of operations.
  const double ward =
      ((1.0 + 1) / (2.0 + 1)) * 10 + ((1.0 + 1) / (2.0 + 1)) * 9 - (1 / (2.0 + 1)) * 1;
  EXPECT_EQ(r.dimension, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(r.merge, (std::vector<int>{-1, -1, -2, -3, -2, 1}));
  EXPECT_EQ(r.height, (std::vector<double>{1, std::sqrt(100.25), ward}));
  EXPECT_EQ(r.row_order, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(r.col_order, (std::vector<int>{1, 2}));
}

TEST(AglTest, UnknownMethodCodesAreWard) {
  const std::vector<double> data = RandomMatrix(9, 7, 11);
  const AglResult ward = RunAgl(0, 9, 7, data);
  ExpectCompleteHierarchies(ward, 9, 7);
  // Code 3 lies inside the range of known codes, so a plain range check would not be enough to
  // find the codes that mean ward.
  for (int code : {3, 6, -1, 1000}) {
    const AglResult r = RunAgl(code, 9, 7, data);
    EXPECT_EQ(r.merge, ward.merge) << "code " << code;
    EXPECT_TRUE(SameBits(r.height, ward.height)) << "code " << code;
    EXPECT_EQ(r.dimension, ward.dimension) << "code " << code;
    EXPECT_TRUE(SameBits(r.data, ward.data)) << "code " << code;
  }
  // Shows that the data can tell methods apart; otherwise the equalities above would prove little.
  EXPECT_NE(RunAgl(1, 9, 7, data).merge, ward.merge);
}

TEST(AglTest, PreviousHeightIsHeldInSinglePrecision) {
  // 0.1 rounds up in float, so the second merge at 0.1 counts as lower.
  const AglResult lifted = RunAgl(1, 4, 2, {0, 0.1, 0, 0.1, 0, 0, 50, 50});
  EXPECT_EQ(lifted.height,
            (std::vector<double>{0.1, 1.100000023841858, 49.95002502501876, 50.00004999995}));
  EXPECT_EQ(lifted.dimension, (std::vector<int>{0, 0, 1, 0}));

  // sqrt(2) rounds down in float: both merges keep their distance.
  const AglResult kept = RunAgl(1, 4, 2, {0, 1, 0, 1, 0, 1, 50, 51});
  EXPECT_EQ(kept.height[0], 1.4142135623730951);
  EXPECT_EQ(kept.height[1], 1.4142135623730951);
}

TEST(AglTest, OneRowMakesOnlyColumnMerges) {
  const AglResult r = RunAgl(1, 1, 5, {0, 10, 5, 20, 5.1});
  ExpectCompleteHierarchies(r, 1, 5);
  EXPECT_EQ(r.dimension, (std::vector<int>(4, 1)));
  // Columns 2 and 4 (0-based) are closest: the lower position comes first.
  EXPECT_EQ(r.first(0), -3);
  EXPECT_EQ(r.second(0), -5);
  EXPECT_EQ(r.row_order, (std::vector<int>{1}));
}

TEST(AglTest, LowerPositionFirstInEveryMerge) {
  const AglResult r = RunAgl(5, 12, 6, RandomMatrix(12, 6, 3));
  ExpectCompleteHierarchies(r, 12, 6);
  for (int t = 0; t < r.merges(); ++t) {
    if (r.first(t) < 0 && r.second(t) < 0) {
      // Single positions are negated, so the lower position is the greater number: -1 > -3.
      EXPECT_GT(r.first(t), r.second(t)) << "merge " << t;
    }
  }
}

TEST(AglTest, EveryMethodGivesCompleteHierarchiesAndRepeats) {
  const std::vector<double> data = RandomMatrix(15, 8, 5);
  // The range runs one past each end of 0 to 5, so fallback codes are covered too.
  for (int method = -1; method <= 6; ++method) {
    const AglResult first = RunAgl(method, 15, 8, data);
    ExpectCompleteHierarchies(first, 15, 8);
    const AglResult again = RunAgl(method, 15, 8, data);
    EXPECT_EQ(first.merge, again.merge);
    EXPECT_TRUE(SameBits(first.height, again.height));
    EXPECT_TRUE(SameBits(first.data, again.data));
  }
}

// Choices where the algorithm leaves the behaviour open.

TEST(AglChoicesTest, CountsBelowOneWriteNothing) {
  for (auto dims : {std::vector<int>{0, 3}, {3, 0}, {-1, 2}, {2, -5}, {0, 0}}) {
    // The -9 fill is a value no valid call would produce here, so any write shows up.
    int dimension[4] = {-9, -9, -9, -9};
    int merge[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
    double height[4] = {-9, -9, -9, -9};
    int rows[3] = {-9, -9, -9};
    int cols[3] = {-9, -9, -9};
    double data[6] = {1, 2, 3, 4, 5, 6};
    const int method = 1;
    Agl(dimension, &method, merge, height, dims.data(), rows, cols, data);
    for (int v : dimension) EXPECT_EQ(v, -9);
    for (int v : merge) EXPECT_EQ(v, -9);
    for (double v : height) EXPECT_EQ(v, -9);
    for (int v : rows) EXPECT_EQ(v, -9);
    for (int v : cols) EXPECT_EQ(v, -9);
    EXPECT_EQ(data[5], 6);
  }
}

TEST(AglChoicesTest, SinglePositionHasLeafOrderOne) {
  const AglResult one = RunAgl(1, 1, 1, {42});
  EXPECT_EQ(one.merges(), 0);
  EXPECT_EQ(one.row_order, (std::vector<int>{1}));
  EXPECT_EQ(one.col_order, (std::vector<int>{1}));
  // Three rows still merge twice while the lone column takes part in no merge.
  const AglResult column = RunAgl(1, 3, 1, {1, 5, 2});
  ExpectCompleteHierarchies(column, 3, 1);
  EXPECT_EQ(column.col_order, (std::vector<int>{1}));
}

TEST(AglChoicesTest, RowsWinAnExactTie) {
  // Rows (0, 1) and (1, 0); columns (0, 1) and (1, 0): both sqrt(2) apart.
  const AglResult r = RunAgl(1, 2, 2, {0, 1, 1, 0});
  EXPECT_EQ(r.dimension, (std::vector<int>{0, 1}));
  // Only the first height is compared: averaging the rows makes both columns equal, so the second
  // merge has distance 0 and is lifted.
  EXPECT_EQ(r.height[0], std::sqrt(2.0));
}

TEST(AglChoicesTest, ConstantMatrixTerminatesRowsFirst) {
  for (int method = 0; method <= 5; ++method) {
    const AglResult r = RunAgl(method, 5, 4, std::vector<double>(20, 3.5));
    ExpectCompleteHierarchies(r, 5, 4);
    EXPECT_EQ(r.dimension, (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
    // Distance 0 is not below a previous height of 0, so nothing is lifted and the heights stay at
    // 0.
    for (double h : r.height) EXPECT_EQ(h, 0.0);
  }
}

TEST(AglChoicesTest, NoValidPairMergesTheLowestActivePositions) {
  const AglResult r = RunAgl(1, 3, 3, std::vector<double>(9, kNaN));
  ExpectCompleteHierarchies(r, 3, 3);
  EXPECT_EQ(r.dimension, (std::vector<int>{0, 0, 1, 1}));
  // Positive members count merges within their own dimension. The fourth merge is (1, -3), where 1
  // is the first column merge although it is third overall. The merged cluster sits at position 2,
  // ahead of position 3, so it comes first.
  EXPECT_EQ(r.merge, (std::vector<int>{-1, 1, -1, 1, -2, -3, -2, -3}));
  // Each forced merge is lifted to the previous height plus 1.
  EXPECT_EQ(r.height, (std::vector<double>{1, 2, 3, 4}));
}

TEST(AglChoicesTest, NaNAndInfinityRowsTerminate) {
  // First, middle and last row, as a position's place decides which side of a pair it is on.
  for (int bad_row : {0, 3, 6}) {
    for (double bad : {kNaN, std::numeric_limits<double>::infinity()}) {
      std::vector<double> data = RandomMatrix(7, 5, 9);
      // Entries of one row lie 7 apart, the row count, because storage is by column.
      for (int c = 0; c < 5; ++c) data[bad_row + 7 * c] = bad;
      for (int method = 0; method <= 5; ++method) {
        const AglResult r = RunAgl(method, 7, 5, data);
        ExpectCompleteHierarchies(r, 7, 5);
        for (double h : r.height) EXPECT_FALSE(std::isnan(h)) << "method " << method;
      }
    }
  }
}

}  // namespace
