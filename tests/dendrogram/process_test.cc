// SPDX-License-Identifier: MIT
// The merge walk: line records, the three states of the cut, and heights
// that the normalisation cannot divide by.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "palette/palette.h"
#include "support/inspectable.h"

namespace {

using heatclust::testing::AllFinite;
using heatclust::testing::Direct;
using heatclust::testing::Draw;
using heatclust::testing::Drawing;
using heatclust::testing::ExpectWellFormed;
using heatclust::testing::History;
using heatclust::testing::IdentityOrder;
using heatclust::testing::MakeHistory;
using Rgb = std::array<double, 3>;

constexpr Rgb kBlack{0, 0, 0};

Rgb Colour(int n, int index) {
  const auto c = R::GetRainbowColors(n)[static_cast<std::size_t>(index)];
  return {c.red, c.green, c.blue};
}

// Merge 1 joins leaves 1 and 2, merge 2 joins leaf 3 and cluster 1.
History WorkedExample() { return MakeHistory({{-1, -2}, {-3, 1}}, {1, 2}, {1, 2, 3}); }

TEST(ProcessTest, WorkedExampleRecordsAndLimits) {
  Direct<ColumnDendrogram> d(WorkedExample());
  d.dendrogram.init();
  d.dendrogram.process(1.5);
  const Drawing out = d.Output();
  // Two leaves at one height: the riser of the leaf in column 1 comes first.
  const double sixth = 1.0 / 6;
  EXPECT_EQ(out.Record(0), (std::array<double, 16>{0.5, 0, 0.5, 0.5, sixth, 0, sixth, 0.5, 0.5, 0.5,
                                                   sixth, 0.5, 0, 1, 1, 1}));
  // Leaf 3 sits at 2/3 + 1/6, which rounds one unit below the double 5/6.
  const double third = 1.0 / 3;
  const double leaf3 = 0.8333333333333333;
  EXPECT_EQ(out.Record(1), (std::array<double, 16>{leaf3, 0, leaf3, 1, third, 0.5, third, 1, leaf3,
                                                   1, third, 1, 0, 0, 0, 1}));
  EXPECT_EQ(out.limits, (std::vector<double>{1, 0, 1}));
  const auto& clusters = d.dendrogram.clusters;
  ASSERT_EQ(clusters.size(), 1u);
  const Cluster& root = clusters.at(2);
  EXPECT_EQ(root.position.x, 0.5833333333333333);
  EXPECT_EQ(root.position.y, 1.0);
  EXPECT_EQ(root.lineRecords, (std::vector<int>{0, 1}));
  EXPECT_EQ(root.mergeCount, 2);
  EXPECT_EQ(root.firstSlot, 0);
  EXPECT_EQ(root.lastSlot, 2);
}

// Leaves 1..4 in order: merge 1 = (1, 2) at 1, merge 2 = (cluster 1, 3) at
// 2, merge 3 = (cluster 2, 4) at 3.
History Ladder() { return MakeHistory({{-1, -2}, {1, -3}, {2, -4}}, {1, 2, 3}, IdentityOrder(4)); }

TEST(ProcessStatesTest, CutAtOrAboveTheLastHeightPaintsAndFlagsNothing) {
  for (const double cut : {3.0, 3.5, 1e300, std::numeric_limits<double>::infinity()}) {
    for (const auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
      const Drawing out = Draw(entry, Ladder(), cut);
      ExpectWellFormed(out);
      for (int row = 0; row < 3; ++row) EXPECT_EQ(out.Rgb(row), kBlack) << cut;
      EXPECT_EQ(out.limits, (std::vector<double>(4, 0.0))) << cut;
    }
  }
}

TEST(ProcessStatesTest, CutBelowTheFirstMergeFlagsEverySlotAndPaintsNothing) {
  for (const double cut : {0.999, 0.0, -5.0}) {
    const Drawing out = Draw(&ProcessColDendrogram, Ladder(), cut);
    ExpectWellFormed(out);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(out.Rgb(row), kBlack) << cut;
    EXPECT_EQ(out.limits, (std::vector<double>(4, 1.0))) << cut;
  }
}

// Merge 2 lies exactly at the cut, so it is not above it: merge 3 is the
// first above and finds the partition {leaf 4, cluster 2}.
TEST(ProcessStatesTest, MergeExactlyAtTheCutBelongsToTheClusterBelow) {
  const Drawing out = Draw(&ProcessColDendrogram, Ladder(), 2.0);
  EXPECT_EQ(out.Rgb(0), Colour(2, 1));
  EXPECT_EQ(out.Rgb(1), Colour(2, 1));
  EXPECT_EQ(out.Rgb(2), kBlack);
  EXPECT_EQ(out.limits, (std::vector<double>{1, 0, 0, 1}));
}

// Heights 1, 3, 2, 4, 2 over six leaves, cut 2.5 (normalised by the last
// height 2: 0.5, 1.5, 1, 2, 1 against 1.25).
//  merge 1 (1, 2)       below: nothing
//  merge 2 (3, 4)       above: first colouring of {-6, -5, -4, -3, 1}
//  merge 3 (cluster 1, 5) below while just passed: colouring repeats over
//                       {-6, -5, 1, 2}
//  merge 4 (2, 3)       above again: passed
//  merge 5 (6, 4)       below, but passed: nothing more
TEST(ProcessStatesTest, DecreasingHeightsRepeatTheColouringUntilPassed) {
  const History h = MakeHistory({{-1, -2}, {-3, -4}, {1, -5}, {2, 3}, {-6, 4}}, {1, 3, 2, 4, 2},
                                IdentityOrder(6));
  const Drawing out = Draw(&ProcessColDendrogram, h, 2.5);
  ExpectWellFormed(out);
  EXPECT_EQ(out.Rgb(0), Colour(4, 2));  // repainted by the second colouring
  EXPECT_EQ(out.Rgb(1), Colour(4, 3));
  EXPECT_EQ(out.Rgb(2), kBlack);
  EXPECT_EQ(out.Rgb(3), kBlack);
  EXPECT_EQ(out.Rgb(4), kBlack);
  // Slot 3 (leaf 4) was flagged by the first colouring and stays flagged.
  EXPECT_EQ(out.limits, (std::vector<double>{1, 0, 1, 1, 1, 1}));
}

TEST(ProcessStatesTest, FirstColouringAloneWhenTheNextMergeIsAboveToo) {
  const History h = MakeHistory({{-1, -2}, {-3, -4}, {1, -5}, {2, 3}, {-6, 4}}, {1, 3, 4, 5, 6},
                                IdentityOrder(6));
  const Drawing out = Draw(&ProcessColDendrogram, h, 2.0);
  EXPECT_EQ(out.Rgb(0), Colour(5, 4));
  for (int row = 1; row < 5; ++row) EXPECT_EQ(out.Rgb(row), kBlack);
  EXPECT_EQ(out.limits, (std::vector<double>{1, 0, 1, 1, 1, 1}));
}

// Heights the last one cannot normalise are divided by 1; a NaN height is
// drawn at 0 and an infinite one at the largest finite real of its sign, so
// the host never receives a coordinate that is not finite.
struct DegenerateCase {
  const char* what;
  std::vector<double> heights;
  double cut;
  std::vector<double> drawn;   // the height coordinate of each merge's bar
  std::vector<double> limits;  // after the cut
};

TEST(ProcessDegenerateHeightsTest, EveryWrittenValueIsFiniteAndTheCutStillSelects) {
  const double max = std::numeric_limits<double>::max();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<DegenerateCase> cases = {
      {"all zero, cut 0", {0, 0, 0}, 0.0, {0, 0, 0}, {0, 0, 0, 0}},
      {"all zero, cut below", {0, 0, 0}, -1.0, {0, 0, 0}, {1, 1, 1, 1}},
      {"negative last", {-3, -2, -1}, -2.5, {-3, -2, -1}, {1, 0, 1, 1}},
      {"infinite last", {1, 2, inf}, 1.5, {1, 2, max}, {1, 0, 1, 1}},
      {"infinite last, huge cut", {1, 2, inf}, 1e300, {1, 2, max}, {1, 0, 0, 1}},
      {"NaN last", {1, 2, nan}, 1.5, {1, 2, 0}, {1, 0, 1, 1}},
      {"NaN inside", {1, nan, 4}, 2.0, {0.25, 0, 1}, {1, 0, 0, 1}},
      {"subnormal last", {1, 2, 5e-324}, 1.5e-323, {max, max, 1}, {1, 1, 1, 1}},
      {"negative infinity first", {-inf, 1, 2}, 1.0, {-max, 0.5, 1}, {1, 0, 0, 1}},
  };
  for (const DegenerateCase& c : cases) {
    const History h = MakeHistory({{-1, -2}, {1, -3}, {2, -4}}, c.heights, IdentityOrder(4));
    for (const auto entry : {&ProcessColDendrogram, &ProcessRightSideDendrogram}) {
      const Drawing out = Draw(entry, h, c.cut);
      ExpectWellFormed(out);
      EXPECT_TRUE(AllFinite(out.lines)) << c.what;
      for (int row = 0; row < 3; ++row) {
        // The bar's height coordinate: its start y for columns, start x for rows.
        const double bar = out.Record(row)[entry == &ProcessColDendrogram ? 9 : 8];
        EXPECT_EQ(bar, c.drawn[static_cast<std::size_t>(row)]) << c.what << ", merge " << row;
      }
      EXPECT_EQ(out.limits, c.limits) << c.what;
    }
  }
}

TEST(ProcessTest, EveryRecordOpaqueAndEachMergeAtOrBelowTheCutColoured) {
  // Two pairs, joined: merges at 1 and 2 below the cut, the root above.
  const History h = MakeHistory({{-1, -2}, {-3, -4}, {1, 2}}, {1, 2, 3}, {1, 2, 3, 4});
  const Drawing out = Draw(&ProcessRightSideDendrogram, h, 2.5);
  ExpectWellFormed(out);
  EXPECT_EQ(out.Rgb(0), Colour(2, 0));
  EXPECT_EQ(out.Rgb(1), Colour(2, 1));
  EXPECT_EQ(out.Rgb(2), kBlack);
  EXPECT_EQ(out.limits, (std::vector<double>{1, 0, 1, 0}));
}

}  // namespace
