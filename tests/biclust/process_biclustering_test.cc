// SPDX-License-Identifier: MIT
// The plain-named entries, called through the shared library as a host
// calls them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "agglomerative/extract.h"
#include "biclust/internal/biclust_literal.h"
#include "support/biclust_test_matrices.h"

namespace {

using heatclust::BiClustMerge;
using heatclust::testing::Fill;
using heatclust::testing::kNaN;
using heatclust::testing::Poison;
using heatclust::testing::RandomTestMatrix;
using heatclust::testing::SameValue;
using heatclust::testing::TestMatrix;

using ProcessFn = void (*)(const int*, const double*);
using TreeFn = void (*)(const int*, const double*, int*, double*, int*);
using DendrogramFn = void (*)(int*, double*, double*, int*, double*, double*, double*);

// Loads the library anew for each test and looks the entries up by their exported names, so a
// renamed or hidden symbol fails in SetUp. The casts from dlsym check nothing: ProcessFn and
// TreeFn have to match the library's real signatures, or the calls are undefined.
class ProcessBiClusteringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(HEATCLUST_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    process_ = reinterpret_cast<ProcessFn>(dlsym(library_, "ProcessBiClustering"));
    tree_ = reinterpret_cast<TreeFn>(dlsym(library_, "ProcessBiClusteringTree"));
    ASSERT_NE(process_, nullptr);
    ASSERT_NE(tree_, nullptr);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the handle may still be
    // null here.
    if (library_ != nullptr) dlclose(library_);
  }

  void* library_ = nullptr;
  ProcessFn process_ = nullptr;
  TreeFn tree_ = nullptr;
};

// No valid result can equal this: order entries are positive, and merge members go no lower than
// minus the row count, which is at most 40 in these tests.
constexpr int kUnwritten = -77;
constexpr double kUnwrittenHeight = -77.5;

// For r rows, merge holds the first members of the r - 1 merges, then their second members, so
// merge k (from 0) is merge[k] and merge[r - 1 + k]. A negative member is a row, a positive one an
// earlier merge, both counted from 1. Each vector ends in one extra sentinel element.
struct Tree {
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<int> order;
};

// Buffers one element larger than the entry may write, so that a write
// past the end shows.
Tree RunTree(TreeFn tree, const int dims[2], const double* data) {
  // A negative count is clamped before it can become a huge vector size; the entry itself still
  // gets the original dims.
  const int rows = dims[0] > 0 ? dims[0] : 0;
  const int merges = rows > 0 ? rows - 1 : 0;
  // Four rows give 7, 4 and 5 elements, the last of each being the sentinel; zero rows leave just
  // the sentinels.
  Tree t{std::vector<int>(2 * merges + 1, kUnwritten),
         std::vector<double>(merges + 1, kUnwrittenHeight), std::vector<int>(rows + 1, kUnwritten)};
  tree(dims, data, t.merge.data(), t.height.data(), t.order.data());
  return t;
}

TEST_F(ProcessBiClusteringTest, ProcessLeavesTheHostsBuffersAsTheyWere) {
  for (TestMatrix m :
       {RandomTestMatrix(3, 1, Fill::kNormal, 1), RandomTestMatrix(40, 3, Fill::kSmallInts, 2),
        RandomTestMatrix(1, 4, Fill::kNormal, 3), RandomTestMatrix(0, 4, Fill::kNormal, 4)}) {
    if (m.rows > 0) Poison(m, m.rows / 2, kNaN, false, 5);
    // Compared below as bytes, because a NaN is unequal to itself. The empty case is kept away
    // from memcmp, whose pointers might then be null.
    const std::vector<double> before = m.values;
    const int dims[2] = {m.rows, m.cols};
    const int dims_before[2] = {dims[0], dims[1]};
    process_(dims, m.values.data());
    EXPECT_TRUE(before.empty() ||
                std::memcmp(before.data(), m.values.data(), before.size() * sizeof(double)) == 0)
        << m.name;
    EXPECT_EQ(std::memcmp(dims, dims_before, sizeof dims), 0) << m.name;
  }
  // Only one double lies behind the pointer, so this call is valid only if a negative column count
  // leads to no reads of the data.
  const int negative_cols[2] = {2, -5};
  const double two = 1.0;
  process_(negative_cols, &two);
}

// The tree written for the host is the reference merge sequence, a valid
// history of r - 1 merges, and the depth-first leaf order of that history.
TEST_F(ProcessBiClusteringTest, TreeIsTheReferenceMergeSequence) {
  unsigned seed = 1;
  std::vector<TestMatrix> matrices;
  for (Fill fill : {Fill::kNormal, Fill::kSmallInts, Fill::kRepeated}) {
    for (int rows : {2, 3, 9, 30}) {
      matrices.push_back(RandomTestMatrix(rows, 3, fill, seed++));
      TestMatrix poisoned = RandomTestMatrix(rows, 2, fill, seed++);
      Poison(poisoned, rows - 1, kNaN, false, seed);
      matrices.push_back(poisoned);
    }
  }
  for (TestMatrix& m : matrices) {
    const int dims[2] = {m.rows, m.cols};
    const Tree t = RunTree(tree_, dims, m.values.data());
    const std::vector<BiClustMerge> reference = heatclust::BiClustLiteralMerges(m.View());
    const int merges = m.rows - 1;
    ASSERT_EQ(static_cast<int>(reference.size()), merges) << m.name;

    // Indexed from 1 like the members themselves, so element 0 stands for no row; links likewise
    // holds merge k + 1 at index k + 1.
    std::vector<int> used_leaf(m.rows + 1, 0);
    std::vector<int> used_cluster(m.rows, 0);
    std::vector<Link> links(m.rows, Link{0, 0});
    for (int k = 0; k < merges; ++k) {
      EXPECT_EQ(t.merge[k], reference[k].first) << m.name << " merge " << k + 1;
      EXPECT_EQ(t.merge[merges + k], reference[k].second) << m.name << " merge " << k + 1;
      EXPECT_TRUE(SameValue(t.height[k], reference[k].distance)) << m.name << " merge " << k + 1;
      // The smaller member comes first: a row before a cluster, the higher-numbered of two rows,
      // the earlier of two clusters.
      EXPECT_LT(t.merge[k], t.merge[merges + k]) << m.name << " merge " << k + 1;
      for (int member : {t.merge[k], t.merge[merges + k]}) {
        // At step k only merges 1 to k exist, so a cluster member may not exceed k. This has to be
        // fatal, since the next line uses the member as an index. A member of 0 passes here but
        // shows in the counts below.
        ASSERT_TRUE(member < 0 ? -member <= m.rows : member <= k) << m.name << " merge " << k + 1;
        ++(member < 0 ? used_leaf[-member] : used_cluster[member]);
      }
      links[k + 1] = Link{t.merge[k], t.merge[merges + k]};
    }
    // The r - 1 merges have 2(r - 1) members, exactly enough for r rows and r - 2 clusters once
    // each. The last cluster is the root and joins nothing, so the cluster loop stops before it.
    for (int j = 1; j <= m.rows; ++j) EXPECT_EQ(used_leaf[j], 1) << m.name << " leaf " << j;
    for (int k = 1; k < merges; ++k) EXPECT_EQ(used_cluster[k], 1) << m.name << " cluster " << k;

    std::vector<int> expected_order(m.rows);
    // The expected order comes from the tree's own merges, so it tests that order and merge agree
    // with each other.
    Extract(links.data(), expected_order.data(), merges);
    EXPECT_EQ(std::vector<int>(t.order.begin(), t.order.end() - 1), expected_order) << m.name;
    EXPECT_EQ(t.merge.back(), kUnwritten) << m.name;
    EXPECT_EQ(t.height.back(), kUnwrittenHeight) << m.name;
    EXPECT_EQ(t.order.back(), kUnwritten) << m.name;
  }
}

TEST_F(ProcessBiClusteringTest, TreeOfFewRowsAndOddColumnCounts) {
  const double values[4] = {4, 1, 3, 2};
  // Without rows nothing at all may be written, so single variables serve as buffers.
  for (int rows : {0, -1}) {
    const int dims[2] = {rows, 2};
    int merge = kUnwritten;
    double height = kUnwrittenHeight;
    int order = kUnwritten;
    tree_(dims, values, &merge, &height, &order);
    EXPECT_EQ(merge, kUnwritten);
    EXPECT_EQ(height, kUnwrittenHeight);
    EXPECT_EQ(order, kUnwritten);
  }
  const int one_row[2] = {1, 4};
  const Tree single = RunTree(tree_, one_row, values);
  EXPECT_EQ(single.order, (std::vector<int>{1, kUnwritten}));
  EXPECT_EQ(single.merge, std::vector<int>{kUnwritten});

  // Values 4, 1, 3, 2 in one column: (-4, -3) at 1 (the smallest key of
  // three at 1), then (-2, 1) at (1 + 2) / 2, then (-1, 2) at
  // (1 * 3 + 2 * 1.5) / 3.
  const int one_column[2] = {4, 1};
  const Tree column = RunTree(tree_, one_column, values);
  // After the first merge, rows 1 and 2 are both 1.5 from cluster 1, and the tie goes to -2, the
  // smaller member. Reading the last merge (-1, 2) depth first gives 1, then 2, then 4 and 3.
  EXPECT_EQ(column.merge, (std::vector<int>{-4, -2, -1, -3, 1, 2, kUnwritten}));
  EXPECT_EQ(column.height, (std::vector<double>{1, 1.5, 2, kUnwrittenHeight}));
  EXPECT_EQ(column.order, (std::vector<int>{1, 2, 4, 3, kUnwritten}));

  // No columns and a negative count of them both mean all rows are equal.
  const int no_cols[2] = {4, 0};
  const int negative_cols[2] = {4, -3};
  const Tree none = RunTree(tree_, no_cols, values);
  const Tree negative = RunTree(tree_, negative_cols, values);
  // With every distance 0 the ties alone decide: (-4, -3), then (-2, -1), then the two clusters
  // (1, 2).
  EXPECT_EQ(none.merge, (std::vector<int>{-4, -2, 1, -3, -1, 2, kUnwritten}));
  EXPECT_EQ(none.height, (std::vector<double>{0, 0, 0, kUnwrittenHeight}));
  EXPECT_EQ(none.order, (std::vector<int>{4, 3, 2, 1, kUnwritten}));
  EXPECT_EQ(negative.merge, none.merge);
  EXPECT_EQ(negative.height, none.height);
  EXPECT_EQ(negative.order, none.order);
}

// The dendrogram entry draws the tree without writing outside its buffers.
// It lives in another part of the library and is checked only once present.
TEST_F(ProcessBiClusteringTest, TreeDrawsAsARowDendrogram) {
  const auto draw = reinterpret_cast<DendrogramFn>(dlsym(library_, "ProcessRightSideDendrogram"));
  if (draw == nullptr) GTEST_SKIP() << "ProcessRightSideDendrogram is not in this build";
  constexpr double kGuard = -12345.5;
  constexpr int kPad = 64;
  unsigned seed = 11;
  for (Fill fill : {Fill::kNormal, Fill::kSmallInts, Fill::kRepeated}) {
    for (int rows : {2, 3, 7, 40}) {
      TestMatrix m = RandomTestMatrix(rows, 3, fill, seed++);
      // Repeated rows could make every height 0, which no dendrogram can
      // scale; one distinct row keeps the last height positive.
      for (int j = 0; j < m.cols; ++j) m.values[j * m.rows] = 10.0 + j;
      const int dims[2] = {m.rows, m.cols};
      const Tree t = RunTree(tree_, dims, m.values.data());
      int merges = rows - 1;
      // This entry takes the merge matrix as doubles, and the sentinels are dropped so that each
      // vector has its exact size.
      std::vector<double> merge(t.merge.begin(), t.merge.end() - 1);
      std::vector<double> height(t.height.begin(), t.height.end() - 1);
      std::vector<int> order(t.order.begin(), t.order.end() - 1);
      double cut = height[height.size() / 2];
      // Sixteen doubles per merge lie between two guard zones of 64, so 40 rows give 39 * 16 + 128
      // = 752. The entry gets a pointer just past the front zone.
      std::vector<double> lines(16 * merges + 2 * kPad, kGuard);
      std::vector<double> limits(rows + 2 * kPad, kGuard);
      draw(&merges, merge.data(), height.data(), order.data(), &cut, lines.data() + kPad,
           limits.data() + kPad);
      for (int k = 0; k < kPad; ++k) {
        EXPECT_EQ(lines[k], kGuard) << m.name;
        EXPECT_EQ(lines[lines.size() - 1 - k], kGuard) << m.name;
        EXPECT_EQ(limits[k], kGuard) << m.name;
        EXPECT_EQ(limits[limits.size() - 1 - k], kGuard) << m.name;
      }
      for (int k = 0; k < rows; ++k) {
        // The guard value is neither 0 nor 1, so this also shows that every row's limit was
        // written.
        EXPECT_TRUE(limits[kPad + k] == 0.0 || limits[kPad + k] == 1.0) << m.name;
      }
    }
  }
}

}  // namespace
