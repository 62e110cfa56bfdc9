// SPDX-License-Identifier: MIT
// Construction, init, the two orientations and the building blocks of the
// merge walk, each on the dendrogram's own state.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "dendrogram/internal/member_key.h"
#include "palette/palette.h"
#include "support/inspectable.h"

namespace {

using heatclust::testing::Direct;
using heatclust::testing::IdentityOrder;
using heatclust::testing::kUnwritten;
using heatclust::testing::MakeHistory;
using Point = R::Point2D_T<double>;

// Exact comparison, without tolerance; a point with a NaN coordinate does not even equal itself.
bool SamePoint(const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; }

// A chain over n leaves, heights 1, 2, ..., which init does not walk.
heatclust::testing::History Chain(int n, std::vector<int> order) {
  std::vector<std::array<double, 2>> rows;
  std::vector<double> heights;
  for (int r = 1; r < n; ++r) {
    // For n = 4 the rows are {-1, -2}, {1, -3} and {2, -4}: negative entries are leaves, positive
    // ones earlier merges. The first row has no earlier merge to name, so it takes leaf 1 instead.
    rows.push_back({r == 1 ? -1.0 : r - 1.0, -(r + 1.0)});
    heights.push_back(r);
  }
  return MakeHistory(rows, heights, std::move(order));
}

// Slot k is centred at (k + 0.5) / n, so four leaves start at 0.125 and step by 0.25. Sizes that
// are powers of two keep these fractions exact. With the identity order, slot k holds leaf k + 1,
// found under key -(k + 1).
TEST(DendrogramInitTest, LeavesAtCellCentresOfBothAxes) {
  struct Case {
    int n;
    std::vector<double> t;
  };
  for (const Case& c : {Case{2, {0.25, 0.75}}, Case{4, {0.125, 0.375, 0.625, 0.875}}}) {
    Direct<ColumnDendrogram> col(Chain(c.n, IdentityOrder(c.n)));
    Direct<RowDendrogram> row(Chain(c.n, IdentityOrder(c.n)));
    col.dendrogram.init();
    row.dendrogram.init();
    EXPECT_EQ(col.dendrogram.leafCount, c.n);
    for (int k = 0; k < c.n; ++k) {
      const double t = c.t[static_cast<std::size_t>(k)];
      EXPECT_TRUE(SamePoint(col.dendrogram.clusters.at(-(k + 1)).position, {t, 0.0})) << k;
      EXPECT_TRUE(SamePoint(row.dendrogram.clusters.at(-(k + 1)).position, {0.0, t})) << k;
    }
  }
}

TEST(DendrogramInitTest, HeightsDividedByTheLast) {
  // Powers of two again, so that dividing by 8 is exact and the vectors can be compared with ==.
  Direct<ColumnDendrogram> d(
      MakeHistory({{-1, -2}, {1, -3}, {2, -4}}, {2, 4, 8}, IdentityOrder(4)));
  d.dendrogram.init();
  EXPECT_EQ(d.dendrogram.normalizedHeights, (std::vector<double>{0.25, 0.5, 1}));
}

TEST(DendrogramInitTest, LeafRecordsKeyedByNegatedLeafNumber) {
  Direct<ColumnDendrogram> d(Chain(3, {3, 1, 2}));
  d.dendrogram.init();
  std::vector<int> keys;
  for (const auto& entry : d.dendrogram.clusters) keys.push_back(entry.first);
  // Iteration gives ascending keys. Colour ranks depend on this order, as
  // ColourRankCountsTheUnmergedLeaves shows.
  EXPECT_EQ(keys, (std::vector<int>{-3, -2, -1}));
  // The order {3, 1, 2} puts leaf 3 in slot 0, leaf 1 in slot 1 and leaf 2 in slot 2; an unmerged
  // leaf spans just its own slot.
  const int slots[3][2] = {{-3, 0}, {-1, 1}, {-2, 2}};
  for (const auto& [key, slot] : slots) {
    const Cluster& leaf = d.dendrogram.clusters.at(key);
    EXPECT_EQ(leaf.firstSlot, slot);
    EXPECT_EQ(leaf.lastSlot, slot);
    EXPECT_EQ(leaf.mergeCount, 0);
    EXPECT_TRUE(leaf.lineRecords.empty());
    EXPECT_EQ(leaf.color.red + leaf.color.green + leaf.color.blue, 0.0);
    EXPECT_EQ(leaf.color.alpha, 1.0);
  }
}

TEST(DendrogramInitTest, ClearsEveryClusterLimit) {
  Direct<RowDendrogram> d(Chain(4, IdentityOrder(4)));
  // The limits start with junk so that a slot init skipped would show up.
  d.limits = {std::numeric_limits<double>::quiet_NaN(), 5, 1, -3};
  d.dendrogram.init();
  EXPECT_EQ(d.limits, (std::vector<double>(4, 0.0)));
}

// Leaf 2 occupies slots 0 and 1 but has a single key, so the second write replaces the first. Its
// position becomes (1 + 0.5) / 3 = 0.5, and three slots yield two records.
TEST(DendrogramInitTest, RepeatedLeafNumberKeepsTheLaterSlot) {
  Direct<ColumnDendrogram> d(Chain(3, {2, 2, 1}));
  d.dendrogram.init();
  EXPECT_EQ(d.dendrogram.clusters.size(), 2u);
  EXPECT_EQ(d.dendrogram.clusters.at(-2).firstSlot, 1);
  EXPECT_TRUE(SamePoint(d.dendrogram.clusters.at(-2).position, {0.5, 0.0}));
}

// GoogleTest builds a new fixture for each test, so the two dendrograms start fresh. The tests
// call the geometry methods without init, which works because the points and heights are passed as
// arguments.
class OrientationTest : public ::testing::Test {
 protected:
  Direct<ColumnDendrogram> col{Chain(2, IdentityOrder(2))};
  Direct<RowDendrogram> row{Chain(2, IdentityOrder(2))};
};

// The flat list holds start x, start y, end x, end y for each line, in the order first riser,
// second riser, crossbar. That is also the order of the first twelve values of a record.
void ExpectLines(const std::vector<R::Line_T<double>>& lines, const std::vector<double>& flat) {
  ASSERT_EQ(lines.size(), 3u);
  std::vector<double> got;
  for (const auto& l : lines) got.insert(got.end(), {l.start.x, l.start.y, l.end.x, l.end.y});
  EXPECT_EQ(got, flat);
}

TEST_F(OrientationTest, ColumnLinesRiseAlongY) {
  ExpectLines(col.dendrogram.GetMergeLines(0.5, {0.25, 0}, {0.75, 0}),
              {0.25, 0, 0.25, 0.5, 0.75, 0, 0.75, 0.5, 0.25, 0.5, 0.75, 0.5});
  EXPECT_TRUE(SamePoint(col.dendrogram.GetNewClusterCenter(0.5, {0.25, 0}, {0.75, 0}), {0.5, 0.5}));
  // The centre is the midpoint on the leaf axis only, (0.125 + 0.5) / 2 = 0.3125. On the height
  // axis it takes the merge height 0.7, whatever the heights of the members.
  EXPECT_TRUE(
      SamePoint(col.dendrogram.GetNewClusterCenter(0.7, {0.125, 0}, {0.5, 0.4}), {0.3125, 0.7}));
  EXPECT_TRUE(SamePoint(col.dendrogram.GetInitalClusterPosition(0.375), {0.375, 0}));
}

TEST_F(OrientationTest, RowLinesRiseAlongX) {
  ExpectLines(row.dendrogram.GetMergeLines(0.5, {0, 0.25}, {0, 0.75}),
              {0, 0.25, 0.5, 0.25, 0, 0.75, 0.5, 0.75, 0.5, 0.25, 0.5, 0.75});
  EXPECT_TRUE(SamePoint(row.dendrogram.GetNewClusterCenter(0.5, {0, 0.25}, {0, 0.75}), {0.5, 0.5}));
  EXPECT_TRUE(
      SamePoint(row.dendrogram.GetNewClusterCenter(0.7, {0, 0.125}, {0.4, 0.5}), {0.7, 0.3125}));
  EXPECT_TRUE(SamePoint(row.dendrogram.GetInitalClusterPosition(0.375), {0, 0.375}));
}

// Being strict, the comparison answers false both ways for equal heights, so callers cannot use it
// to tell a tie from a higher point. A point exactly on the cut does not count as above it, which
// keeps a merge at the cut height inside its cluster.
TEST_F(OrientationTest, ComparisonsAreStrictOnTheHeightAxis) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Column heights are y; the x coordinates must not matter.
  EXPECT_TRUE(col.dendrogram.IsLowestPoint({0.9, 0.1}, {0.1, 0.2}));
  EXPECT_FALSE(col.dendrogram.IsLowestPoint({0.1, 0.2}, {0.9, 0.1}));
  EXPECT_FALSE(col.dendrogram.IsLowestPoint({0.1, 0.3}, {0.9, 0.3}));
  EXPECT_FALSE(col.dendrogram.IsLowestPoint({0.9, 0.3}, {0.1, 0.3}));
  // Comparisons with NaN are false, so a NaN height is never the lowest and a NaN cut has no point
  // above it.
  EXPECT_FALSE(col.dendrogram.IsLowestPoint({0.1, nan}, {0.9, 0.3}));
  EXPECT_TRUE(col.dendrogram.IsPointAboveHeight(0.5, {0.0, 0.6}));
  EXPECT_FALSE(col.dendrogram.IsPointAboveHeight(0.5, {0.9, 0.5}));
  EXPECT_FALSE(col.dendrogram.IsPointAboveHeight(nan, {0.9, 0.5}));
  // Row heights are x.
  EXPECT_TRUE(row.dendrogram.IsLowestPoint({0.1, 0.9}, {0.2, 0.1}));
  EXPECT_FALSE(row.dendrogram.IsLowestPoint({0.3, 0.1}, {0.3, 0.9}));
  EXPECT_FALSE(row.dendrogram.IsLowestPoint({0.3, 0.9}, {0.3, 0.1}));
  EXPECT_TRUE(row.dendrogram.IsPointAboveHeight(0.5, {0.6, 0.0}));
  EXPECT_FALSE(row.dendrogram.IsPointAboveHeight(0.5, {0.5, 0.9}));
}

// The first member already stands at 0.5, so its riser starts and ends at the same point. It is
// still emitted, because a record has a fixed place for three lines.
TEST_F(OrientationTest, RiserOfAMemberAtTheMergeHeightHasLengthZero) {
  ExpectLines(col.dendrogram.GetMergeLines(0.5, {0.25, 0.5}, {0.75, 0.2}),
              {0.25, 0.5, 0.25, 0.5, 0.75, 0.2, 0.75, 0.5, 0.25, 0.5, 0.75, 0.5});
}

TEST(MergeTwoClustersTest, ReplacesBothMembersByTheNewCluster) {
  Direct<ColumnDendrogram> d(Chain(5, IdentityOrder(5)));
  auto& clusters = d.dendrogram.clusters;
  // The initialisers run position, colour, merge count, line records, first slot, last slot.
  clusters[2] = Cluster{{0.3, 0.2}, {0, 0, 0, 1}, 2, {0, 1}, 1, 3};
  clusters[-5] = Cluster{{0.9, 0.0}, {0, 0, 0, 1}, 0, {}, 4, 4};
  clusters[1] = Cluster{{0.1, 0.1}, {0, 0, 0, 1}, 1, {2}, 0, 0};
  // The arguments are the new key, the two member keys, the merge height and two positions. The
  // points come here in the opposite order to the keys, which does not matter to the midpoint.
  d.dendrogram.MergeTwoClusters(4, 2, 1, 0.8, {0.1, 0.1}, {0.3, 0.2});
  EXPECT_EQ(clusters.count(2), 0u);
  EXPECT_EQ(clusters.count(1), 0u);
  const Cluster& formed = clusters.at(4);
  EXPECT_TRUE(SamePoint(formed.position, {0.2, 0.8}));
  // Rows {0, 1} of cluster 2 and {2} of cluster 1 are joined, then row 3 is added for merge 4
  // itself, as rows count from 0. The merge count is 2 + 1 + 1 = 4, and the slots run from the
  // smaller first slot to the larger last slot.
  EXPECT_EQ(formed.lineRecords, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(formed.mergeCount, 4);
  EXPECT_EQ(formed.firstSlot, 0);
  EXPECT_EQ(formed.lastSlot, 3);
  EXPECT_EQ(formed.color.alpha, 1.0);
  EXPECT_EQ(clusters.count(-5), 1u);
}

// Key 77 has no record, so it counts as one with slot 0 and no rows. The new cluster therefore
// spans slots 0 to 2 although its only real member sits in slot 2, and no record remains under 77.
TEST(MergeTwoClustersTest, UnknownMembersAreZeroRecords) {
  Direct<ColumnDendrogram> d(Chain(3, IdentityOrder(3)));
  auto& clusters = d.dendrogram.clusters;
  clusters[-1] = Cluster{{0.5, 0.0}, {0, 0, 0, 1}, 0, {}, 2, 2};
  d.dendrogram.MergeTwoClusters(1, 77, -1, 0.5, {0, 0}, {0.5, 0});
  EXPECT_EQ(clusters.count(77), 0u);
  EXPECT_EQ(clusters.at(1).firstSlot, 0);  // the zero record's slot
  EXPECT_EQ(clusters.at(1).lastSlot, 2);
  EXPECT_EQ(clusters.at(1).lineRecords, (std::vector<int>{0}));
}

// Painting a row twice with one colour changes nothing, so a cluster merged
// with itself lists its rows once instead of doubling the list.
TEST(MergeTwoClustersTest, ClusterMergedWithItselfContributesItsRowsOnce) {
  Direct<ColumnDendrogram> d(Chain(4, IdentityOrder(4)));
  auto& clusters = d.dendrogram.clusters;
  clusters[1] = Cluster{{0.2, 0.3}, {0, 0, 0, 1}, 1, {0}, 0, 1};
  d.dendrogram.MergeTwoClusters(2, 1, 1, 0.6, {0.2, 0.3}, {0.2, 0.3});
  EXPECT_EQ(clusters.count(1), 0u);
  EXPECT_EQ(clusters.at(2).lineRecords, (std::vector<int>{0, 1}));
  // The count still adds the member twice, 1 + 1 + 1 = 3, so it can exceed the number of rows
  // listed.
  EXPECT_EQ(clusters.at(2).mergeCount, 3);
}

// Erasing the members has to come after storing the result for this to hold: key 1 is both, so the
// new cluster disappears with its member.
TEST(MergeTwoClustersTest, NewKeyEqualToAMemberIsErasedWithIt) {
  Direct<ColumnDendrogram> d(Chain(3, IdentityOrder(3)));
  d.dendrogram.init();
  d.dendrogram.MergeTwoClusters(1, 1, -2, 0.5, {0, 0}, {0.5, 0});
  EXPECT_EQ(d.dendrogram.clusters.count(1), 0u);
  EXPECT_EQ(d.dendrogram.clusters.count(-2), 0u);
}

TEST(AddLinesToMatrixTest, WritesOneRecordColumnMajorWithAlphaOne) {
  Direct<RowDendrogram> d(Chain(3, IdentityOrder(3)));  // m = 2
  const std::vector<R::Line_T<double>> lines = {
      {{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}, {{9, 10}, {11, 12}}};
  // Merge 2 writes row 1 of a two-row matrix, so value c lands at index 1 + 2 * c and the even
  // indices, row 0, stay untouched. The colour passed has alpha 0, yet the last value must be 1.
  d.dendrogram.AddLinesToMatrix(2, lines, {0.25, 0.5, 0.75, 0.0});
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(d.lines[static_cast<std::size_t>(2 * c)], kUnwritten) << c;
    const double want = c < 12 ? c + 1.0 : (c == 15 ? 1.0 : 0.25 * (c - 11));
    EXPECT_EQ(d.lines[static_cast<std::size_t>(1 + 2 * c)], want) << c;
  }
}

// Leaves -5 and -2 take colours 0 and 1 of a palette of four and paint
// nothing; cluster 3's records take colour 2 and cluster 4's colour 3.
TEST(ColoringTest, ColourRankCountsTheUnmergedLeaves) {
  Direct<ColumnDendrogram> d(Chain(6, IdentityOrder(6)));  // m = 5
  auto& clusters = d.dendrogram.clusters;
  // The clusters are set by hand without init, so whatever the two calls leave alone still holds
  // kUnwritten. Ascending keys -5, -2, 3, 4 give ranks 0 to 3.
  clusters[-5] = Cluster{{}, {}, 0, {}, 4, 4};
  clusters[-2] = Cluster{{}, {}, 0, {}, 1, 1};
  clusters[3] = Cluster{{}, {}, 2, {0, 2}, 0, 3};
  clusters[4] = Cluster{{}, {}, 1, {3}, 2, 5};
  d.dendrogram.AssignColorToMergedClusters();
  d.dendrogram.ActivateMergedClustersLimit();
  const auto palette = R::GetRainbowColors(4);
  const heatclust::testing::Drawing out = d.Output();
  for (const int row : {0, 2}) {
    EXPECT_EQ(out.Rgb(row),
              (std::array<double, 3>{palette[2].red, palette[2].green, palette[2].blue}));
    EXPECT_EQ(out.Record(row)[15], 1.0);
  }
  EXPECT_EQ(out.Rgb(3), (std::array<double, 3>{palette[3].red, palette[3].green, palette[3].blue}));
  // Rows 1 and 4 are in no cluster's list, so their colour values are not written.
  for (const int row : {1, 4}) EXPECT_EQ(out.Record(row)[12], kUnwritten);
  // The first slots 4, 1, 0 and 2 are flagged; slots 3 and 5 start no cluster.
  EXPECT_EQ(d.limits, (std::vector<double>{1, 1, 1, kUnwritten, 1, kUnwritten}));
}

TEST(ColoringTest, FlagsOnlySlotsInsideTheLeafRange) {
  Direct<RowDendrogram> d(Chain(3, IdentityOrder(3)));
  d.dendrogram.init();
  auto& clusters = d.dendrogram.clusters;
  // The leaves from init would flag all three slots, so they are removed; the zeros that init
  // wrote to the limits remain.
  clusters.clear();
  // First slots -1 and 3 fall just outside the range 0 to 2 on either side and must be skipped
  // instead of written.
  clusters[1] = Cluster{{}, {}, 0, {}, -1, 0};
  clusters[2] = Cluster{{}, {}, 0, {}, 3, 3};
  clusters[3] = Cluster{{}, {}, 0, {}, 2, 2};
  d.dendrogram.ActivateMergedClustersLimit();
  EXPECT_EQ(d.limits, (std::vector<double>{0, 0, 1}));
}

// Converting a double to int is undefined when the truncated value does not fit, so the range has
// to be checked first. Truncation is toward zero, so 2147483647.9 and -2147483648.9 still fit,
// while 2147483648.0 and -2147483649.0 are the first whole values that do not.
TEST(MemberKeyTest, TruncatesRealsThatFitAndSendsTheRestToOneKey) {
  const double inf = std::numeric_limits<double>::infinity();
  const int none = heatclust::kNoClusterKey;
  const struct {
    double entry;
    int key;
  } cases[] = {{2.9, 2},
               {-2.9, -2},
               {-0.5, 0},
               {2147483647.9, 2147483647},
               {-2147483648.9, -2147483647 - 1},
               {2147483648.0, none},
               {-2147483649.0, none},
               {1e300, none},
               {inf, none},
               {-inf, none},
               {std::numeric_limits<double>::quiet_NaN(), none}};
  for (const auto& c : cases) EXPECT_EQ(heatclust::MemberKey(c.entry), c.key) << c.entry;
  EXPECT_EQ(heatclust::LeafKey(3), -3);
  EXPECT_EQ(heatclust::LeafKey(-2147483647), 2147483647);
  // The smallest int has no positive counterpart, so negating it would overflow.
  EXPECT_EQ(heatclust::LeafKey(-2147483647 - 1), none);
}

}  // namespace
