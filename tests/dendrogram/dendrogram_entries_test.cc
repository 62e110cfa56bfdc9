// SPDX-License-Identifier: MIT
// The two plain-named entries, on hand-made histories and on the merge
// histories of real agglomerations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "interface/heatclust.h"
#include "support/dendrogram_run.h"

namespace {

using heatclust::testing::AglResult;
using heatclust::testing::CountFlags;
using heatclust::testing::Draw;
using heatclust::testing::Drawing;
using heatclust::testing::ExpectWellFormed;
using heatclust::testing::History;
using heatclust::testing::kUnwritten;
using heatclust::testing::MakeHistory;
using heatclust::testing::RunAgl;
using heatclust::testing::SplitHistory;

TEST(DendrogramEntriesTest, TypicalCallForThreeColumns) {
  const int m = 2;
  const double merge[4] = {-1, -3, -2, 1};
  const double heights[2] = {1, 2};
  const int order[3] = {1, 2, 3};
  const double cut = 1.5;
  std::vector<double> lines(32, kUnwritten);
  std::vector<double> limits(3, kUnwritten);
  ProcessColDendrogram(&m, merge, heights, order, &cut, lines.data(), limits.data());
  const double sixth = 1.0 / 6;
  const double third = 1.0 / 3;
  // Written as a literal because the comparison below is exact: 5.0 / 6 rounds to the next double
  // up and would not match.
  const double leaf3 = 0.8333333333333333;  // 2/3 + 1/6
  const Drawing d{m, lines, limits};
  // Both leaves lie at height 0, and on such a tie the second member, leaf 2 at 0.5, is drawn
  // first.
  EXPECT_EQ(d.Record(0), (std::array<double, 16>{0.5, 0, 0.5, 0.5, sixth, 0, sixth, 0.5, 0.5, 0.5,
                                                 sixth, 0.5, 0, 1, 1, 1}));
  EXPECT_EQ(d.Record(1), (std::array<double, 16>{leaf3, 0, leaf3, 1, third, 0.5, third, 1, leaf3, 1,
                                                 third, 1, 0, 0, 0, 1}));
  // Cutting at 1.5 separates {1, 2} from {3}; the flag marks the first slot of a cluster, hence
  // slots 0 and 2.
  EXPECT_EQ(limits, (std::vector<double>{1, 0, 1}));
}

// The largest int belongs with zero and the negatives here, because its leaf count, m + 1, does
// not fit in an int.
TEST(DendrogramEntriesTest, NoMergeWritesNothingAndReadsNothingElse) {
  double lines[2] = {kUnwritten, kUnwritten};
  double limits[2] = {kUnwritten, kUnwritten};
  // Only the count is read, so the other inputs may be null.
  for (const int m : {0, -1, -2147483647 - 1, 2147483647}) {
    for (const auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
      entry(&m, nullptr, nullptr, nullptr, nullptr, lines, limits);
      EXPECT_EQ(lines[0], kUnwritten) << m;
      EXPECT_EQ(limits[0], kUnwritten) << m;
    }
  }
}

TEST(DendrogramEntriesTest, InputsUnchangedAndRepeatCallsEqual) {
  // The cut of 1.2 used below falls between heights 1 and 1.5, leaving clusters {2, 4, 1}, {3} and
  // {5}, so the comparison covers coloured records, black records and flags together.
  const History h =
      MakeHistory({{-2, -4}, {-1, 1}, {-3, -5}, {2, 3}}, {0.5, 1, 1.5, 4}, {2, 4, 1, 3, 5});
  const History before = h;
  for (const auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
    const Drawing first = Draw(entry, h, 1.2);
    const Drawing second = Draw(entry, h, 1.2);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.limits, second.limits);
    EXPECT_EQ(h.merge, before.merge);
    EXPECT_EQ(h.heights, before.heights);
    EXPECT_EQ(h.order, before.order);
  }
}

TEST(DendrogramEntriesTest, ClusterLimitsHoldOnlyZeroAndOneWhateverTheyHeld) {
  const History h = MakeHistory({{-1, -2}, {1, -3}}, {1, 2}, {1, 2, 3});
  const int m = 2;
  const double cut = 1.5;
  std::vector<double> lines(32);
  // Slot 1 starts no cluster, so its 3 turns into 0 only if the entry clears the array before it
  // sets flags.
  std::vector<double> limits = {std::numeric_limits<double>::quiet_NaN(), 3, -1};
  ProcessRightSideDendrogram(&m, h.merge.data(), h.heights.data(), h.order.data(), &cut,
                             lines.data(), limits.data());
  EXPECT_EQ(limits, (std::vector<double>{1, 0, 1}));
}

// The fixed seed makes a run repeatable, but the standard leaves the algorithm of
// normal_distribution to the library, so tests on this data should check properties and not exact
// values.
std::vector<double> RandomMatrix(int n, int m, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal;
  std::vector<double> data(static_cast<std::size_t>(n * m));
  for (double& x : data) x = normal(gen);
  return data;
}

// Cut heights that fall below, on, between and above the merges.
std::vector<double> CutsFor(const History& h) {
  // Needs at least one height, since front and back are undefined on an empty vector.
  std::vector<double> cuts = {-1.0, h.heights.front(), h.heights.back(), 2 * h.heights.back()};
  // Takes every third height and the midpoint below it: heights {1, 2, 4, 8, 16} add 2, 1.5, 16
  // and 12. A single height adds nothing here.
  for (std::size_t i = 1; i < h.heights.size(); i += 3) {
    cuts.push_back(h.heights[i]);
    cuts.push_back(0.5 * (h.heights[i - 1] + h.heights[i]));
  }
  return cuts;
}

// Rows and columns differ only in which axis carries the heights.
void ExpectRowsMirrorColumns(const History& h, double cut) {
  const Drawing col = Draw(&ProcessColDendrogram, h, cut);
  const Drawing row = Draw(&ProcessRightSideDendrogram, h, cut);
  ExpectWellFormed(col);
  EXPECT_EQ(row.limits, col.limits);
  for (int r = 0; r < h.m; ++r) {
    const auto c = col.Record(r);
    const auto w = row.Record(r);
    // The first twelve values are six x, y pairs, so each step compares one point with its
    // coordinates swapped. A failed ASSERT_EQ leaves only this helper; the calling test goes on.
    for (int p = 0; p < 12; p += 2) {
      ASSERT_EQ(w[p], c[p + 1]) << "record " << r << ", value " << p << ", cut " << cut;
      ASSERT_EQ(w[p + 1], c[p]) << "record " << r << ", value " << p << ", cut " << cut;
    }
    for (int k = 12; k < 16; ++k) ASSERT_EQ(w[k], c[k]) << "record " << r << ", cut " << cut;
  }
}

// With heights that do not decrease and a depth-first leaf order, the cut
// leaves one cluster per merge above it, plus one; every merge at or below
// it takes a palette colour (never black) and every merge above keeps black.
void ExpectPartitionAtCut(const History& h, double cut) {
  const Drawing d = Draw(&ProcessColDendrogram, h, cut);
  const long above =
      std::count_if(h.heights.begin(), h.heights.end(), [&](double x) { return x > cut; });
  // A cut with no merge above it gives 0 flags, not 1: with heights {1, 2}, cut 1.5 expects two
  // flags and cut 2 expects none.
  EXPECT_EQ(CountFlags(d.limits), above == 0 ? 0 : above + 1) << "cut " << cut;
  if (above > 0) {
    EXPECT_EQ(d.limits[0], 1.0);
  }
  for (int r = 0; r < h.m; ++r) {
    const auto rgb = d.Rgb(r);
    const bool black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
    // The first condition covers that same undivided tree, where even merges below the cut stay
    // black.
    EXPECT_EQ(black, above == 0 || h.heights[static_cast<std::size_t>(r)] > cut)
        << "record " << r << ", cut " << cut;
  }
}

TEST(DendrogramEntriesTest, AglHistoriesRowsMirrorColumnsAndCutsPartition) {
  const struct { int n, m; } shapes[] = {{2, 2}, {7, 3}, {12, 9}, {30, 17}};
  unsigned seed = 11;
  for (const auto& shape : shapes) {
    for (int method = 0; method <= 5; ++method) {
      // The seed advances for every shape and method, so the 24 agglomerations use seeds 12 to 35
      // and none repeats a matrix.
      const AglResult r = RunAgl(method, shape.n, shape.m, RandomMatrix(shape.n, shape.m, ++seed));
      for (int dimension = 0; dimension < 2; ++dimension) {
        const History h = SplitHistory(r, dimension);
        ASSERT_EQ(h.m, (dimension == 0 ? shape.n : shape.m) - 1);
        // ExpectPartitionAtCut counts clusters from the heights alone, which holds only if they
        // never decrease; equal neighbours are allowed.
        ASSERT_TRUE(std::is_sorted(h.heights.begin(), h.heights.end()));
        for (const double cut : CutsFor(h)) {
          SCOPED_TRACE(testing::Message() << shape.n << "x" << shape.m << " method " << method
                                          << " dimension " << dimension);
          ExpectRowsMirrorColumns(h, cut);
          ExpectPartitionAtCut(h, cut);
        }
      }
    }
  }
}

// Identical rows merge at height 0, so the last row height is 0 and the row
// dendrogram is drawn flat.
TEST(DendrogramEntriesTest, AglHistoryOfIdenticalRowsDrawsFlat) {
  // The data is stored by column, so the four rows are all (1, 2, 5).
  const AglResult r = RunAgl(1, 4, 3, {1, 1, 1, 1, 2, 2, 2, 2, 5, 5, 5, 5});
  const History rows = SplitHistory(r, 0);
  ASSERT_EQ(rows.heights, (std::vector<double>{0, 0, 0}));
  ExpectRowsMirrorColumns(rows, 0.0);
  const Drawing d = Draw(&ProcessColDendrogram, rows, 0.0);
  ExpectWellFormed(d);
  EXPECT_TRUE(heatclust::testing::AllFinite(d.lines));
  // Value 9 is the y at which the crossbar starts.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.Record(k)[9], 0.0);
  EXPECT_EQ(d.limits, (std::vector<double>(4, 0.0)));
  // A cut of -1 lies below all three zero heights, so the four leaves stay separate and every slot
  // is flagged.
  EXPECT_EQ(Draw(&ProcessColDendrogram, rows, -1.0).limits, (std::vector<double>(4, 1.0)));
}

}  // namespace
