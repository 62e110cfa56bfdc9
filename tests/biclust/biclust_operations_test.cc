// SPDX-License-Identifier: MIT
// The map-based operations, called directly on maps that the test builds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "biclust/biclust.h"
#include "support/biclust_test_matrices.h"

namespace {

using heatclust::testing::kNaN;
using Pair = std::pair<int, int>;

// Checks the map-based clustering operations one by one and as a whole merge loop, on small
// hand-built maps whose results can be worked out on paper. Rows live under negative keys and
// merged clusters under the positive number of their merge, and the distance map is keyed by pairs
// of those keys. Each merge picks a pair, folds its distances into those of the new cluster, then
// replaces the two records by one. Distances must be updated before the records are merged,
// because the averages need both old counts. Later tests feed the operations NaN, missing entries,
// uneven centers and huge counts.
ax::Cluster Record(int id, std::vector<double> center, int count = 1) {
  ax::Cluster c;
  c.center = std::move(center);
  c.count = count;
  c.id = id;
  c.members = {id};
  return c;
}

// One record per value, row i under -(i + 1), as a one-column matrix gives.
ClusterMap OneColumnRecords(const std::vector<double>& values) {
  // Row 0 becomes key -1 and row 2 key -3, so in key order the last row comes first; the tie cases
  // below depend on that.
  ClusterMap clusters;
  for (int i = 0; i < static_cast<int>(values.size()); ++i) {
    clusters.emplace(-(i + 1), Record(-(i + 1), {values[i]}));
  }
  return clusters;
}

// The distance is kept beside the pair because the map no longer holds it once the merge is done.
struct Step {
  Pair pair;
  double distance;
};

// The merge loop through the exported operations, recording each choice.
std::vector<Step> MergeAll(ClusterMap& clusters, DistanceMap& distances) {
  BiClust biclust;
  std::vector<Step> steps;
  // Numbers start at 1, so a merged key can't collide with a row's negative key. Each pass removes
  // two records and adds one: n rows give n - 1 steps.
  for (int merged = 1; clusters.size() >= 2; ++merged) {
    const Pair p = biclust.getNextMergeVectorsIndex(clusters, distances);
    // Read before calculateDistances, which drops every entry that names either half of the pair.
    steps.push_back({p, distances.at(p)});
    biclust.calculateDistances(clusters, distances, p, merged);
    biclust.mergeTwoCluster(clusters, p, merged);
  }
  return steps;
}

// A pair has one spelling as a map key, whichever way round its numbers arrive; without that a
// lookup could miss a stored distance.
TEST(GetFormatedPairTest, SmallerNumberFirst) {
  EXPECT_EQ(getFormatedPair(3, -2), Pair(-2, 3));
  EXPECT_EQ(getFormatedPair(-2, 3), Pair(-2, 3));
  EXPECT_EQ(getFormatedPair(4, 4), Pair(4, 4));
}

TEST(InitTest, RecordsAndDistancesOfThreeRows) {
  std::vector<double> values = {0, 3, 6, 0, 4, 8};
  // The values are laid out column by column: {0, 3, 6} and {0, 4, 8} make the rows (0, 0), (3, 4)
  // and (6, 8).
  const R::Matrix2D<double> matrix{values.data(), 3, 2};
  BiClust biclust;
  ClusterMap clusters = biclust.initClusterData(matrix);
  ASSERT_EQ(clusters.size(), 3u);
  const std::vector<std::vector<double>> centers = {{0, 0}, {3, 4}, {6, 8}};
  for (int i = 0; i < 3; ++i) {
    const ax::Cluster& c = clusters.at(-(i + 1));
    EXPECT_EQ(c.center, centers[i]);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.id, -(i + 1));
    EXPECT_EQ(c.members, std::vector<int>{-(i + 1)});
  }
  EXPECT_EQ(biclust.initDistanceMatrix(clusters),
            (DistanceMap{{{-2, -1}, 5.0}, {{-3, -1}, 10.0}, {{-3, -2}, 5.0}}));
  // The matrix is the caller's memory and must come back unchanged.
  EXPECT_EQ(values, (std::vector<double>{0, 3, 6, 0, 4, 8}));
}

TEST(InitTest, DegenerateShapes) {
  std::vector<double> values = {1, 2, 3, 4};
  BiClust biclust;
  for (int rows : {0, -3}) {
    ClusterMap none = biclust.initClusterData(R::Matrix2D<double>{values.data(), rows, 2});
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(biclust.initDistanceMatrix(none).empty());
  }
  ClusterMap one = biclust.initClusterData(R::Matrix2D<double>{values.data(), 1, 4});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.at(-1).center, values);
  EXPECT_TRUE(biclust.initDistanceMatrix(one).empty());
  // No columns, or a negative count of them: empty centers, distances 0.
  for (int cols : {0, -2}) {
    ClusterMap flat = biclust.initClusterData(R::Matrix2D<double>{values.data(), 3, cols});
    ASSERT_EQ(flat.size(), 3u);
    for (const auto& [key, c] : flat) EXPECT_TRUE(c.center.empty());
    EXPECT_EQ(biclust.initDistanceMatrix(flat),
              (DistanceMap{{{-2, -1}, 0.0}, {{-3, -1}, 0.0}, {{-3, -2}, 0.0}}));
  }
}

TEST(InitTest, NaNReachesOnlyItsOwnRowsDistances) {
  ClusterMap clusters = {
      {-1, Record(-1, {0, 0})}, {-2, Record(-2, {kNaN, 1})}, {-3, Record(-3, {3, 4})}};
  // Rows -1 and -3 still form a 3-4-5 triangle, so their distance stays 5 although row -2 lies
  // between them.
  const DistanceMap d = BiClust().initDistanceMatrix(clusters);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_TRUE(std::isnan(d.at({-2, -1})));
  EXPECT_TRUE(std::isnan(d.at({-3, -2})));
  EXPECT_EQ(d.at({-3, -1}), 5.0);
}

TEST(InitTest, MapsNotShapedLikeAMatrixStaySound) {
  // Key -2 is missing: only the pair of the records that exist is stored.
  ClusterMap gap = {{-1, Record(-1, {0})}, {-3, Record(-3, {4})}};
  EXPECT_TRUE(BiClust().initDistanceMatrix(gap).empty());
  // Three records but no key -3: record -4 gets no distance, though it exists.
  ClusterMap three = {{-1, Record(-1, {0})}, {-2, Record(-2, {3})}, {-4, Record(-4, {1})}};
  EXPECT_EQ(BiClust().initDistanceMatrix(three), (DistanceMap{{{-2, -1}, 3.0}}));
  // Looking for the absent key must not insert an empty record, as operator[] on a map would.
  EXPECT_EQ(three.size(), 3u);
  // A center shorter than the other leaves a position unknown.
  ClusterMap ragged = {{-1, Record(-1, {0, 1})}, {-2, Record(-2, {3})}};
  EXPECT_TRUE(std::isnan(BiClust().initDistanceMatrix(ragged).at({-2, -1})));
}

TEST(NextPairTest, SmallestDistanceSmallestKeyAndNaNRule) {
  // Left empty to show that the choice rests on the distances alone.
  const ClusterMap unread;
  BiClust biclust;
  struct Case {
    const char* name;
    DistanceMap distances;
    Pair expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The expected pairs follow from starting at the first key and moving on just for a strictly
  // smaller distance. Ties, 0.0 against -0.0 included, therefore stay with the earlier key.
  // Comparisons with NaN are false, so a NaN in first place is never displaced and a later one
  // never chosen. All-infinite maps still yield their first key.
  const std::vector<Case> cases = {
      {"smallest wins", {{{-3, -2}, 4}, {{-3, -1}, 1}, {{-2, -1}, 2}}, {-3, -1}},
      {"tie: smaller key", {{{-3, -2}, 4}, {{-3, -1}, 1}, {{-2, -1}, 1}}, {-3, -1}},
      {"zero and minus zero tie", {{{-3, -2}, 1}, {{-3, -1}, 0.0}, {{-2, -1}, -0.0}}, {-3, -1}},
      {"NaN later never wins", {{{-3, -2}, 4}, {{-3, -1}, kNaN}, {{-2, -1}, 3}}, {-2, -1}},
      {"NaN first is kept", {{{-3, -2}, kNaN}, {{-3, -1}, 1}, {{-2, -1}, 0}}, {-3, -2}},
      {"all infinite", {{{-3, -2}, inf}, {{-3, -1}, inf}, {{-2, -1}, inf}}, {-3, -2}},
      {"merged keys after leaves", {{{-2, 1}, 2}, {{-2, 3}, 2}, {{1, 3}, 2}}, {-2, 1}},
      {"empty map", {}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(biclust.getNextMergeVectorsIndex(unread, c.distances), c.expected) << c.name;
  }
}

// Values 0, 1, 5 in one column: merge (-2, -1) at 1, then (-3, 1) at 4.5.
TEST(MergeLoopTest, ThreeRowsStepByStep) {
  ClusterMap clusters = OneColumnRecords({0, 1, 5});
  DistanceMap distances = {{{-2, -1}, 1.0}, {{-3, -1}, 5.0}, {{-3, -2}, 4.0}};
  BiClust biclust;

  const Pair first = biclust.getNextMergeVectorsIndex(clusters, distances);
  EXPECT_EQ(first, Pair(-2, -1));
  biclust.calculateDistances(clusters, distances, first, 1);
  // Row -3 was 5 from row -1 and 4 from row -2; with one row on each side the mean is (5 + 4) / 2
  // = 4.5.
  EXPECT_EQ(distances, (DistanceMap{{{-3, 1}, 4.5}}));
  biclust.mergeTwoCluster(clusters, first, 1);
  ASSERT_EQ(clusters.size(), 2u);
  const ax::Cluster& one = clusters.at(1);
  EXPECT_EQ(one.center, std::vector<double>{0.5});
  EXPECT_EQ(one.count, 2);
  EXPECT_EQ(one.id, 1);
  EXPECT_EQ(one.members, (std::vector<int>{-2, -1}));

  const Pair second = biclust.getNextMergeVectorsIndex(clusters, distances);
  EXPECT_EQ(second, Pair(-3, 1));
  biclust.calculateDistances(clusters, distances, second, 2);
  // The last merge leaves no third cluster to measure against, so nothing replaces the removed
  // entry.
  EXPECT_TRUE(distances.empty());
  biclust.mergeTwoCluster(clusters, second, 2);
  ASSERT_EQ(clusters.size(), 1u);
  const ax::Cluster& all = clusters.at(2);
  // The center is weighted by counts: (1 * 5 + 2 * 0.5) / 3 = 2.
  EXPECT_EQ(all.center, std::vector<double>{2.0});
  EXPECT_EQ(all.count, 3);
  EXPECT_EQ(all.id, 2);
  EXPECT_EQ(all.members, (std::vector<int>{-3, -2, -1}));
}

TEST(MergeLoopTest, TiesAndNaNDecideThePairs) {
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<Pair> pairs;
    std::vector<bool> nan_distance;
  };
  // With NaN in the last row, pair (-3, -2) comes first in key order and its NaN is kept, although
  // (-2, -1) is at distance 1. With NaN in the first row, the first key holds 1 and wins; the next
  // distance averages two NaNs.
  const std::vector<Case> cases = {
      {"equal rows", {7, 7, 7}, {{-3, -2}, {-1, 1}}, {false, false}},
      {"NaN in the first row", {kNaN, 1, 2}, {{-3, -2}, {-1, 1}}, {false, true}},
      {"NaN in the last row", {1, 2, kNaN}, {{-3, -2}, {-1, 1}}, {true, true}},
  };
  for (const Case& c : cases) {
    ClusterMap clusters = OneColumnRecords(c.values);
    DistanceMap distances = BiClust().initDistanceMatrix(clusters);
    const std::vector<Step> steps = MergeAll(clusters, distances);
    ASSERT_EQ(steps.size(), c.pairs.size()) << c.name;
    for (size_t t = 0; t < steps.size(); ++t) {
      EXPECT_EQ(steps[t].pair, c.pairs[t]) << c.name << " merge " << t + 1;
      EXPECT_EQ(std::isnan(steps[t].distance), c.nan_distance[t]) << c.name << " merge " << t + 1;
    }
    EXPECT_EQ(clusters.at(2).count, 3) << c.name;
    EXPECT_TRUE(distances.empty()) << c.name;
  }
  // With NaN, 1, 2 the first merge is at distance 1 and the second at NaN.
  ClusterMap clusters = OneColumnRecords({kNaN, 1, 2});
  DistanceMap distances = BiClust().initDistanceMatrix(clusters);
  EXPECT_EQ(MergeAll(clusters, distances).front().distance, 1.0);
}

TEST(MergeLoopTest, GroupAverageOverCounts) {
  // Cluster 1 holds two rows, -3 one: the distance from -4 to their merge
  // weighs 1 * 3 against 2 * 6, and every entry of -3 or 1 goes.
  ClusterMap clusters = {{-4, Record(-4, {0})}, {-3, Record(-3, {1})}, {1, Record(1, {3}, 2)}};
  DistanceMap distances = {{{-4, -3}, 3.0}, {{-4, 1}, 6.0}, {{-3, 1}, 1.0}};
  BiClust biclust;
  biclust.calculateDistances(clusters, distances, {-3, 1}, 2);
  // (1 * 3 + 2 * 6) / 3 = 5, where an unweighted mean would give 4.5. The distance between the
  // merged two plays no part.
  EXPECT_EQ(distances, (DistanceMap{{{-4, 2}, 5.0}}));
}

TEST(MergeLoopTest, RecalculateDistanceChangesNothing) {
  ClusterMap clusters = OneColumnRecords({0, 1, 5});
  DistanceMap distances = BiClust().initDistanceMatrix(clusters);
  const ClusterMap clusters_before = clusters;
  const DistanceMap distances_before = distances;
  // The pair names two existing clusters, so the lack of change isn't due to a rejected key.
  recalculateDistance(clusters, distances, {-2, -1});
  EXPECT_EQ(distances, distances_before);
  ASSERT_EQ(clusters.size(), clusters_before.size());
  for (const auto& [key, c] : clusters_before) {
    EXPECT_EQ(clusters.at(key).center, c.center);
    EXPECT_EQ(clusters.at(key).count, c.count);
  }
}

TEST(MergeLoopTest, PairsThatNameNoTwoClustersChangeNothing) {
  BiClust biclust;
  // In turn: one cluster named twice, an unknown first key, an unknown second key.
  for (const Pair& bad : {Pair(-2, -2), Pair(-9, -1), Pair(-1, 9)}) {
    // Built afresh for each pair, so that damage done by one can't hide or cause a failure in the
    // next.
    ClusterMap clusters = OneColumnRecords({0, 1, 5});
    DistanceMap distances = biclust.initDistanceMatrix(clusters);
    const DistanceMap before = distances;
    biclust.calculateDistances(clusters, distances, bad, 1);
    biclust.mergeTwoCluster(clusters, bad, 1);
    EXPECT_EQ(distances, before) << bad.first << "," << bad.second;
    EXPECT_EQ(clusters.size(), 3u) << bad.first << "," << bad.second;
    // No record may appear under the merge number either.
    EXPECT_EQ(clusters.count(1), 0u) << bad.first << "," << bad.second;
  }
}

TEST(MergeLoopTest, IncompleteMapsGiveNaNInsteadOfGuesses) {
  BiClust biclust;
  // The distance (-3, -1) is missing: the merged distance from -3 is NaN.
  ClusterMap clusters = OneColumnRecords({0, 1, 5});
  DistanceMap distances = {{{-2, -1}, 1.0}, {{-3, -2}, 4.0}};
  biclust.calculateDistances(clusters, distances, {-2, -1}, 1);
  ASSERT_EQ(distances.size(), 1u);
  // The entry is still written, as NaN, rather than left out or filled from the one known distance
  // of 4.
  EXPECT_TRUE(std::isnan(distances.at({-3, 1})));

  // A second center shorter than the first: the missing position is NaN.
  ClusterMap ragged = {{-2, Record(-2, {1, 2})}, {-1, Record(-1, {3})}};
  biclust.mergeTwoCluster(ragged, {-2, -1}, 1);
  const std::vector<double>& center = ragged.at(1).center;
  ASSERT_EQ(center.size(), 2u);
  // Position 0 exists in both centers and averages normally: (1 + 3) / 2 = 2.
  EXPECT_EQ(center[0], 2.0);
  EXPECT_TRUE(std::isnan(center[1]));

  // Counts whose sum does not fit an int stay at the largest int.
  const int big = std::numeric_limits<int>::max();
  ClusterMap heavy = {{-2, Record(-2, {0}, big)}, {-1, Record(-1, {2}, big)}};
  biclust.mergeTwoCluster(heavy, {-2, -1}, 1);
  EXPECT_EQ(heavy.at(1).count, big);
  // Equal counts put the center midway between 0 and 2. Dividing by the capped count instead of
  // the true sum would give 2, so the weights must be summed in a wider type than int.
  EXPECT_EQ(heavy.at(1).center, std::vector<double>{1.0});
}

}  // namespace
