// SPDX-License-Identifier: MIT
#include "agglomerative/distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks three distance primitives against results small enough to work out by hand: the distance
// between two rows or columns, the symmetric matrix of active pairs, and the search for the
// closest active pair. The matrix filler and the search share the row-pointer layout built by
// SquareMatrix, and one search test runs directly on the filler's output. Most expectations are
// exact, so a change in rounding fails them too.
constexpr double kNoPair = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A k x k distance matrix in the row-pointer form the primitives take.
struct SquareMatrix {
  // No distance is negative, so a cell still holding the default fill was never written.
  explicit SquareMatrix(int k, double fill = -7.0)
      : k(k), values(static_cast<size_t>(k * k), fill), rows(static_cast<size_t>(k)) {
    // The row pointers aim into this object's own buffer, so a plain copy would still point at the
    // original's values; pass it by reference.
    for (int p = 0; p < k; ++p) rows[p] = values.data() + p * k;
  }
  double& at(int p, int q) { return rows[p][q]; }
  int k;
  std::vector<double> values;
  std::vector<double*> rows;
};

// n = 2 rows (1, 2, 3) and (4, 6, 8), column-major.
double example[] = {1, 4, 2, 6, 3, 8};

TEST(EuclideanDistTest, RowsAndColumnsOfTheExample) {
  bool all[3] = {true, true, true};
  // The rows differ by 3, 4 and 5, giving 9 + 16 + 25 = 50.
  EXPECT_EQ(EuclideanDist(example, 0, 1, 2, 3, true, all), std::sqrt(50.0));
  EXPECT_EQ(EuclideanDist(example, 0, 1, 2, 3, true, all), 7.0710678118654755);
  // With the flag false, columns are compared over the two rows: (1, 4) and (2, 6) give 1 + 4 = 5.
  EXPECT_EQ(EuclideanDist(example, 0, 1, 2, 2, false, all), std::sqrt(5.0));
  EXPECT_EQ(EuclideanDist(example, 0, 2, 2, 2, false, all), std::sqrt(20.0));

  // Masking out the first coordinate drops its 9, leaving 16 + 25 = 41.
  bool first_cleared[3] = {false, true, true};
  EXPECT_EQ(EuclideanDist(example, 0, 1, 2, 3, true, first_cleared), std::sqrt(41.0));
}

TEST(EuclideanDistTest, NoCoordinateGivesZero) {
  bool none[3] = {false, false, false};
  EXPECT_EQ(EuclideanDist(example, 0, 1, 2, 3, true, none), 0.0);
  EXPECT_EQ(EuclideanDist(example, 0, 1, 2, 0, true, none), 0.0);
}

TEST(EuclideanDistTest, NaNCoordinateOnlyCountsWhenMaskedIn) {
  double data[] = {1, 4, kNaN, 6};  // rows (1, NaN) and (4, 6)
  bool both[2] = {true, true};
  bool first[2] = {true, false};
  EXPECT_TRUE(std::isnan(EuclideanDist(data, 0, 1, 2, 2, true, both)));
  EXPECT_EQ(EuclideanDist(data, 0, 1, 2, 2, true, first), 3.0);
}

TEST(PDistTest, FillsActivePairsSymmetricallyAndLeavesInactiveRows) {
  SquareMatrix D(3);
  bool active[3] = {true, false, true};
  bool mask[2] = {true, true};
  PDist(example, D.rows.data(), 3, 2, false, active, mask);  // the three columns
  EXPECT_EQ(D.at(0, 0), 0.0);
  EXPECT_EQ(D.at(2, 2), 0.0);
  EXPECT_EQ(D.at(0, 2), std::sqrt(20.0));
  EXPECT_EQ(D.at(2, 0), std::sqrt(20.0));
  for (int q = 0; q < 3; ++q) {
    EXPECT_EQ(D.at(1, q), -7.0);
    // Row 1 is covered by the line above, so q == 1 is redirected to row 0 here.
    EXPECT_EQ(D.at(q == 1 ? 0 : q, 1), -7.0);
  }
}

TEST(PDistTest, SingleAndNoItem) {
  SquareMatrix one(1);
  bool active[1] = {true};
  bool mask[2] = {true, true};
  PDist(example, one.rows.data(), 1, 2, false, active, mask);
  EXPECT_EQ(one.at(0, 0), 0.0);
  PDist(example, nullptr, 0, 2, false, nullptr, mask);  // touches nothing
}

TEST(MinIndexTest, FirstOfTiedPairsInScanOrder) {
  SquareMatrix D(3);
  bool active[3] = {true, true, true};
  bool mask[2] = {true, true};
  PDist(example, D.rows.data(), 3, 2, false, active, mask);
  int pair[2];
  // Pairs (0, 1) and (1, 2) are both sqrt(5) apart, so the indices below show that the earlier one
  // is kept.
  EXPECT_EQ(Min_Index(D.rows.data(), 3, pair, active), 2.23606797749979);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], 1);
}

TEST(MinIndexTest, ReadsOnlyAboveTheDiagonal) {
  SquareMatrix D(3, 5.0);
  D.at(2, 1) = 1.0;  // below the diagonal: ignored
  D.at(1, 2) = 3.0;
  bool active[3] = {true, true, true};
  int pair[2];
  EXPECT_EQ(Min_Index(D.rows.data(), 3, pair, active), 3.0);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 2);
}

TEST(MinIndexTest, NeverPicksNaNInfinityOrTheLargestDouble) {
  const double blocked[] = {kNaN, kInf, kNoPair};
  for (double value : blocked) {
    SquareMatrix D(3, value);
    bool active[3] = {true, true, true};
    // Starting from 9 proves that the -1 entries are written by the call.
    int pair[2] = {9, 9};
    EXPECT_EQ(Min_Index(D.rows.data(), 3, pair, active), kNoPair);
    EXPECT_EQ(pair[0], -1);
    EXPECT_EQ(pair[1], -1);
  }
  // The NaN pairs (0, 1) and (0, 2) must not hide the finite pair after them.
  SquareMatrix D(3, kNaN);
  D.at(1, 2) = 4.0;
  bool active[3] = {true, true, true};
  int pair[2];
  EXPECT_EQ(Min_Index(D.rows.data(), 3, pair, active), 4.0);
  EXPECT_EQ(pair[0], 1);
}

TEST(MinIndexTest, SkipsInactiveItemsAndSmallCounts) {
  SquareMatrix D(3, 1.0);
  bool one_active[3] = {false, true, false};
  int pair[2];
  EXPECT_EQ(Min_Index(D.rows.data(), 3, pair, one_active), kNoPair);
  EXPECT_EQ(pair[0], -1);
  bool first_inactive[3] = {false, true, true};
  // The smallest value now belongs to inactive row 0, so pair (1, 2) at 1.0 must still win.
  D.at(0, 1) = 0.5;
  EXPECT_EQ(Min_Index(D.rows.data(), 3, pair, first_inactive), 1.0);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 2);
  EXPECT_EQ(Min_Index(D.rows.data(), 1, pair, first_inactive), kNoPair);
  EXPECT_EQ(Min_Index(nullptr, 0, pair, nullptr), kNoPair);
  EXPECT_EQ(pair[1], -1);
}

}  // namespace
