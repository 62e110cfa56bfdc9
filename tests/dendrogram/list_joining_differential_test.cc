// SPDX-License-Identifier: MIT
// The entries against the reference dendrogram (the first-written list
// joining), bit for bit: chains that grow on the first member and on the
// second, random trees, and random malformed histories, cut below, inside
// and above the heights.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "dendrogram/reference_dendrogram.h"
#include "interface/heatclust.h"

namespace {

using heatclust::testing::Draw;
using heatclust::testing::Drawing;
using heatclust::testing::History;
using heatclust::testing::MakeHistory;
using heatclust::testing::ReferenceDraw;

// A chain over n leaves: merge r joins leaf r + 1 to the cluster so far,
// which is the first member or the second.
History ChainHistory(int n, bool growsOnSecond, std::mt19937& rng) {
  std::vector<std::array<double, 2>> rows;
  std::vector<double> heights;
  for (int r = 1; r < n; ++r) {
    const double grown = r == 1 ? -1.0 : r - 1.0;
    const double leaf = -(r + 1.0);
    rows.push_back(growsOnSecond ? std::array<double, 2>{leaf, grown}
                                 : std::array<double, 2>{grown, leaf});
    heights.push_back(r);
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k + 1;
  std::shuffle(order.begin(), order.end(), rng);
  return MakeHistory(rows, heights, order);
}

// Random pairs of the clusters left, so both members grow in turn; heights
// increasing, or anything (decreasing ones drive the recolouring).
History RandomTree(int n, bool sortedHeights, std::mt19937& rng) {
  std::vector<double> active;
  for (int j = 1; j <= n; ++j) active.push_back(-j);
  std::vector<std::array<double, 2>> rows;
  std::vector<double> heights;
  std::uniform_real_distribution<double> uniform(0.0, 10.0);
  double previous = 0.0;
  for (int r = 1; r < n; ++r) {
    std::uniform_int_distribution<std::size_t> pick(0, active.size() - 1);
    const std::size_t a = pick(rng);
    const double first = active[a];
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(a));
    std::uniform_int_distribution<std::size_t> pick2(0, active.size() - 1);
    const std::size_t b = pick2(rng);
    const double second = active[b];
    active[b] = r;
    rows.push_back({first, second});
    previous = sortedHeights ? previous + uniform(rng) : uniform(rng);
    heights.push_back(previous);
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k + 1;
  std::shuffle(order.begin(), order.end(), rng);
  return MakeHistory(rows, heights, order);
}

// Member numbers and leaf numbers drawn from a small range around the
// valid ones: repeats, self merges, forward references, leaf keys that
// collide with merge keys.
History Malformed(int n, std::mt19937& rng) {
  std::uniform_int_distribution<int> key(-n - 2, n + 1);
  std::uniform_real_distribution<double> uniform(-1.0, 10.0);
  std::vector<std::array<double, 2>> rows;
  std::vector<double> heights;
  for (int r = 1; r < n; ++r) {
    rows.push_back({static_cast<double>(key(rng)), static_cast<double>(key(rng))});
    heights.push_back(uniform(rng));
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int& leaf : order) leaf = key(rng);
  return MakeHistory(rows, heights, order);
}

void ExpectSameBits(const Drawing& a, const Drawing& b, const char* what) {
  ASSERT_EQ(a.lines.size(), b.lines.size());
  EXPECT_EQ(std::memcmp(a.lines.data(), b.lines.data(), a.lines.size() * sizeof(double)), 0)
      << what << ": lines differ";
  EXPECT_EQ(std::memcmp(a.limits.data(), b.limits.data(), a.limits.size() * sizeof(double)), 0)
      << what << ": limits differ";
}

void ExpectAsReference(const History& h, const char* what) {
  const double last = h.heights.back();
  for (const double cut : {-1.0, 0.3 * last, 0.5 * last, 0.9 * last, 2.0 * last}) {
    ExpectSameBits(Draw(&ProcessColDendrogram, h, cut), ReferenceDraw<ColumnDendrogram>(h, cut),
                   what);
    ExpectSameBits(Draw(&ProcessRightSideDendrogram, h, cut), ReferenceDraw<RowDendrogram>(h, cut),
                   what);
  }
}

TEST(ListJoiningDifferentialTest, ChainsGrowingOnEitherMember) {
  std::mt19937 rng(11);
  for (const int n : {2, 3, 17, 300}) {
    ExpectAsReference(ChainHistory(n, false, rng), "chain on the first member");
    ExpectAsReference(ChainHistory(n, true, rng), "chain on the second member");
  }
}

TEST(ListJoiningDifferentialTest, RandomTrees) {
  std::mt19937 rng(12);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 2 + trial % 60;
    ExpectAsReference(RandomTree(n, true, rng), "random tree");
    ExpectAsReference(RandomTree(n, false, rng), "random tree, unsorted heights");
  }
}

TEST(ListJoiningDifferentialTest, MalformedHistories) {
  std::mt19937 rng(13);
  for (int trial = 0; trial < 300; ++trial) {
    ExpectAsReference(Malformed(2 + trial % 25, rng), "malformed history");
  }
}

}  // namespace
