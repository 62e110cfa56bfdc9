// SPDX-License-Identifier: MIT
// The workspace entries against the plain ones: one workspace through a
// run of calls of growing and shrinking sizes, the two kinds of call
// interleaved so that each finds the other's stale values in its memory,
// at 1, 2, 3 and 8 threads. Every output must be the plain entry's, bit
// for bit; a workspace another call holds must refuse and write nothing.
#include "agglomerative/internal/workspace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "interface/heatclust.h"

namespace {

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

std::vector<double> RandomValues(std::size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> value(-40, 40);  // integers: many ties
  std::vector<double> values(count);
  for (double& x : values) x = value(gen) / 8.0;
  return values;
}

struct AglOutputs {
  std::vector<int> dimension, merge, rows, cols;
  std::vector<double> height, distance, data;
  AglOutputs(int n, int m, const std::vector<double>& matrix)
      : dimension(n + m - 2, -9),
        merge(2 * (n + m - 2), -9),
        rows(n, -9),
        cols(m, -9),
        height(n + m - 2, -9.0),
        distance(n + m - 2, -9.0),
        data(matrix) {}
  bool Same(const AglOutputs& o) const {
    return dimension == o.dimension && merge == o.merge && rows == o.rows && cols == o.cols &&
           SameBits(height, o.height) && SameBits(distance, o.distance) && SameBits(data, o.data);
  }
};

struct HclustOutputs {
  std::vector<int> merge, order;
  std::vector<double> height;
  explicit HclustOutputs(int n) : merge(2 * (n - 1), -9), order(n, -9), height(n - 1, -9.0) {}
  bool Same(const HclustOutputs& o) const {
    return merge == o.merge && order == o.order && SameBits(height, o.height);
  }
};

// One AglDistances call in `workspace` and the same call without it.
void ExpectAglAsPlain(HeatclustWorkspace* workspace, int n, int m, int method, int threads,
                      unsigned seed) {
  const std::vector<double> matrix = RandomValues(static_cast<std::size_t>(n) * m, seed);
  const int dims[2] = {n, m};
  AglOutputs plain(n, m, matrix), in(n, m, matrix);
  AglDistances(plain.dimension.data(), &method, plain.merge.data(), plain.height.data(),
               plain.distance.data(), dims, plain.rows.data(), plain.cols.data(), plain.data.data(),
               &threads);
  ASSERT_EQ(AglDistancesInWorkspace(workspace, in.dimension.data(), &method, in.merge.data(),
                                    in.height.data(), in.distance.data(), dims, in.rows.data(),
                                    in.cols.data(), in.data.data(), &threads),
            HEATCLUST_DONE);
  EXPECT_TRUE(in.Same(plain)) << n << " x " << m << ", method " << method << ", " << threads
                              << " threads";
}

// One ClusterDistances call in `workspace` and the same call without it;
// the workspace's call leaves the host's dissimilarities as they were.
void ExpectHclustAsPlain(HeatclustWorkspace* workspace, int n, int linkage, int threads,
                         unsigned seed) {
  const std::vector<double> original =
      RandomValues(static_cast<std::size_t>(n) * (n - 1) / 2, seed);
  std::vector<double> plain_dist = original;
  const std::vector<double> in_dist = original;
  HclustOutputs plain(n), in(n);
  ClusterDistances(&n, &linkage, plain_dist.data(), plain.merge.data(), plain.height.data(),
                   plain.order.data(), &threads);
  ASSERT_EQ(ClusterDistancesInWorkspace(workspace, &n, &linkage, in_dist.data(), in.merge.data(),
                                        in.height.data(), in.order.data(), &threads),
            HEATCLUST_DONE);
  EXPECT_TRUE(in.Same(plain)) << n << " items, linkage " << linkage << ", " << threads
                              << " threads";
  EXPECT_TRUE(SameBits(in_dist, original)) << "the host's dissimilarities are only read";
}

TEST(WorkspaceTest, RunsOfCallsGiveThePlainEntriesBits) {
  // Sizes up and down, past the size that is mapped (4 MiB: 1,100 items'
  // triangle) and back to the smallest.
  struct Step {
    int n, m, method;
  };
  const Step steps[] = {{30, 7, 1},   {1100, 12, 5}, {200, 40, 4}, {2, 1, 0},
                        {1100, 3, 2}, {60, 60, 1},   {1, 5, 0},    {700, 9, 5}};
  for (const int threads : {1, 2, 3, 8}) {
    HeatclustWorkspace* workspace = WorkspaceCreate();
    ASSERT_NE(workspace, nullptr);
    unsigned seed = 1;
    for (const Step& step : steps) {
      ExpectAglAsPlain(workspace, step.n, step.m, step.method, threads, seed);
      // Every one-dimension linkage in turn, in the memory the two-way
      // call has just left.
      const int linkage = 1 + static_cast<int>(seed % 8);
      ExpectHclustAsPlain(workspace, step.n, linkage, threads, seed + 100);
      ++seed;
    }
    EXPECT_EQ(WorkspaceFree(workspace), HEATCLUST_DONE);
  }
}

TEST(WorkspaceTest, AWorkspaceInUseRefusesAndWritesNothing) {
  HeatclustWorkspace* workspace = WorkspaceCreate();
  ASSERT_NE(workspace, nullptr);
  const int n = 20, m = 5, method = 1, threads = 2;
  const int dims[2] = {n, m};
  const std::vector<double> matrix = RandomValues(n * m, 7);
  const AglOutputs untouched(n, m, matrix);
  const std::vector<double> dist = RandomValues(n * (n - 1) / 2, 8);
  const HclustOutputs untouched_tree(n);
  {
    // Held as a call holds it.
    const heatclust::WorkspaceClaim other_call(workspace);
    ASSERT_TRUE(other_call.held());
    AglOutputs out(n, m, matrix);
    EXPECT_EQ(AglDistancesInWorkspace(workspace, out.dimension.data(), &method, out.merge.data(),
                                      out.height.data(), out.distance.data(), dims, out.rows.data(),
                                      out.cols.data(), out.data.data(), &threads),
              HEATCLUST_WORKSPACE_BUSY);
    EXPECT_TRUE(out.Same(untouched));
    HclustOutputs tree(n);
    EXPECT_EQ(ClusterDistancesInWorkspace(workspace, &n, &method, dist.data(), tree.merge.data(),
                                          tree.height.data(), tree.order.data(), &threads),
              HEATCLUST_WORKSPACE_BUSY);
    EXPECT_TRUE(tree.Same(untouched_tree));
    EXPECT_EQ(WorkspaceFree(workspace), HEATCLUST_WORKSPACE_BUSY) << "kept for its call";
  }
  // Released: the same workspace serves the next call.
  ExpectHclustAsPlain(workspace, n, method, threads, 9);

  AglOutputs out(n, m, matrix);
  EXPECT_EQ(AglDistancesInWorkspace(nullptr, out.dimension.data(), &method, out.merge.data(),
                                    out.height.data(), out.distance.data(), dims, out.rows.data(),
                                    out.cols.data(), out.data.data(), &threads),
            HEATCLUST_NO_WORKSPACE);
  EXPECT_TRUE(out.Same(untouched));
  EXPECT_EQ(WorkspaceFree(nullptr), HEATCLUST_DONE);
  EXPECT_EQ(WorkspaceFree(workspace), HEATCLUST_DONE);
}

}  // namespace
