// SPDX-License-Identifier: MIT
// ClusterData against the clustering of the stored dissimilarities
// (ClusterDistances of RowDistances) and against a literal scan of the
// centroid methods, on random, tied and missing-value data, for teams of
// 1, 2, 3 and 8 (the internal calls take the team size as it is, so small
// inputs take the shared passes too).
#include "agglomerative/cluster_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "agglomerative/internal/data_centroid_linkage.h"
#include "agglomerative/internal/data_single_linkage.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/pair_metrics.h"
#include "interface/heatclust.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Tree {
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<int> order;
  bool operator==(const Tree& o) const {
    return merge == o.merge && order == o.order && height.size() == o.height.size() &&
           std::memcmp(height.data(), o.height.data(), height.size() * sizeof(double)) == 0;
  }
};

Tree Empty(int n) {
  return Tree{std::vector<int>(2 * (n - 1), -9), std::vector<double>(n - 1, -9.0),
              std::vector<int>(n, -9)};
}

Tree Stored(const std::vector<double>& x, int n, int m, int metric, int linkage) {
  std::vector<double> d(static_cast<size_t>(n) * (n - 1) / 2);
  const int dims[2] = {n, m};
  const int one = 1;
  RowDistances(dims, x.data(), &metric, d.data(), &one);
  Tree t = Empty(n);
  ClusterDistances(&n, &linkage, d.data(), t.merge.data(), t.height.data(), t.order.data(), &one);
  return t;
}

Tree FromData(const std::vector<double>& x, int n, int m, int metric, int linkage, int team) {
  Tree t = Empty(n);
  if (linkage == heatclust::kHclustSingle) {
    heatclust::SingleLinkageFromData(n, m, x.data(), metric, t.merge.data(), t.height.data(),
                                     t.order.data(), team);
  } else {
    // Teams share every rescan, however short.
    heatclust::CentroidLinkageFromData(n, m, x.data(), linkage, t.merge.data(), t.height.data(),
                                       t.order.data(), team, team > 1 ? 0 : 2048);
  }
  return t;
}

// Continuous values (no ties), small integers (ties everywhere), and either
// with a share of NaN.
std::vector<double> Matrix(int n, int m, bool integers, double missing, std::mt19937& gen) {
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> x(static_cast<size_t>(n) * m);
  for (double& v : x) {
    v = integers ? static_cast<double>(gen() % 4) : normal(gen);
    if (unit(gen) < missing) v = kNaN;
  }
  return x;
}

// Cophenetic height of every pair: what a tree says whatever order its
// tied merges took.
std::vector<double> Cophenetic(const Tree& t, int n) {
  std::vector<std::vector<int>> members(static_cast<size_t>(n));
  std::vector<double> c(static_cast<size_t>(n) * n, 0.0);
  const auto leaves = [&](int id) {
    return id < 0 ? std::vector<int>{-id - 1} : members[static_cast<size_t>(id - 1)];
  };
  for (int r = 0; r < n - 1; ++r) {
    const std::vector<int> a = leaves(t.merge[r]);
    const std::vector<int> b = leaves(t.merge[n - 1 + r]);
    for (int i : a) {
      for (int j : b)
        c[static_cast<size_t>(i) * n + j] = c[static_cast<size_t>(j) * n + i] = t.height[r];
    }
    std::vector<int> both = a;
    both.insert(both.end(), b.begin(), b.end());
    members[static_cast<size_t>(r)] = both;
  }
  return c;
}

// Whether two candidate dissimilarities tie (NaN, +infinity and the
// largest double are never candidates).
bool HasTies(const std::vector<double>& x, int n, int m, int metric) {
  std::vector<double> d(static_cast<size_t>(n) * (n - 1) / 2);
  const int dims[2] = {n, m};
  const int one = 1;
  RowDistances(dims, x.data(), &metric, d.data(), &one);
  d.erase(std::remove_if(d.begin(), d.end(),
                         [](double v) { return !(v < std::numeric_limits<double>::max()); }),
          d.end());
  std::sort(d.begin(), d.end());
  return std::adjacent_find(d.begin(), d.end()) != d.end();
}

// Every metric, on continuous and on tied data, with and without missing
// values (pairs with nothing in common, so forests and forced merges at
// +infinity): without ties the stored clustering's bits; with them the
// same heights bit for bit and the same cophenetic heights, so every cut
// gives the same clusters. Every team gives the bits of a team of one.
TEST(ClusterDataTest, SingleLinkageEqualsTheStoredClusteringForEveryMetric) {
  std::mt19937 gen(7);
  int untied = 0;
  for (int metric = 0; metric <= 7; ++metric) {
    for (const double missing : {0.0, 0.2, 0.8}) {
      for (int trial = 0; trial < 8; ++trial) {
        const int n = 2 + static_cast<int>(gen() % (trial < 5 ? 20 : 200));
        const int m = 1 + static_cast<int>(gen() % 9);
        const std::vector<double> x = Matrix(n, m, trial % 3 == 2, missing, gen);
        const Tree stored = Stored(x, n, m, metric, heatclust::kHclustSingle);
        const Tree one = FromData(x, n, m, metric, heatclust::kHclustSingle, 1);
        const std::string where = "metric " + std::to_string(metric) + ", missing " +
                                  std::to_string(missing) + ", " + std::to_string(n) + " x " +
                                  std::to_string(m);
        if (!HasTies(x, n, m, metric)) {
          EXPECT_TRUE(one == stored) << where;
          ++untied;
        }
        ASSERT_EQ(std::memcmp(one.height.data(), stored.height.data(), (n - 1) * sizeof(double)), 0)
            << where;
        const std::vector<double> a = Cophenetic(one, n);
        const std::vector<double> b = Cophenetic(stored, n);
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << where;
        for (const int team : {2, 3, 8}) {
          EXPECT_TRUE(FromData(x, n, m, metric, heatclust::kHclustSingle, team) == one)
              << where << ", team " << team;
        }
      }
    }
  }
  EXPECT_GT(untied, 60);
}

// The centroid methods against the stored clustering: the same merges and
// order, heights within rounding (the stored path updates values, this one
// measures centroids); the same bits for every team.
TEST(ClusterDataTest, CentroidMethodsAgreeWithTheStoredClustering) {
  std::mt19937 gen(11);
  for (const int linkage :
       {heatclust::kHclustWardD2, heatclust::kHclustCentroid, heatclust::kHclustMedian}) {
    const int metric = linkage == heatclust::kHclustWardD2 ? 0 : 1;
    for (int trial = 0; trial < 8; ++trial) {
      const int n = 2 + static_cast<int>(gen() % (trial < 5 ? 25 : 300));
      const int m = 1 + static_cast<int>(gen() % 12);
      const std::vector<double> x = Matrix(n, m, false, 0.0, gen);
      const Tree stored = Stored(x, n, m, metric, linkage);
      const Tree one = FromData(x, n, m, metric, linkage, 1);
      const std::string where = "linkage " + std::to_string(linkage) + ", " + std::to_string(n) +
                                " x " + std::to_string(m);
      ASSERT_EQ(one.merge, stored.merge) << where;
      ASSERT_EQ(one.order, stored.order) << where;
      for (int r = 0; r < n - 1; ++r) {
        EXPECT_NEAR(one.height[r], stored.height[r], 1e-12 * std::fabs(stored.height[r]))
            << where << ", merge " << r + 1;
      }
      for (const int team : {2, 3, 8}) EXPECT_TRUE(FromData(x, n, m, metric, linkage, team) == one);
    }
  }
}

// The literal definition: every merge scans every pair of live clusters
// for the least value (then the least first, then second position) from
// their centroids and sizes, joining at the higher position.
Tree LiteralCentroid(const std::vector<double>& x, int n, int m, int linkage) {
  std::vector<std::vector<double>> c(static_cast<size_t>(n), std::vector<double>(m));
  for (int i = 0; i < n; ++i) {
    for (int t = 0; t < m; ++t) c[i][t] = x[static_cast<size_t>(i) + static_cast<size_t>(t) * n];
  }
  std::vector<double> size(static_cast<size_t>(n), 1.0);
  std::vector<int> id(static_cast<size_t>(n));
  std::vector<char> live(static_cast<size_t>(n), 1);
  for (int i = 0; i < n; ++i) id[i] = -(i + 1);
  const auto value = [&](int p, int q) {
    double sum = 0.0;
    for (int t = 0; t < m; ++t) sum = sum + (c[p][t] - c[q][t]) * (c[p][t] - c[q][t]);
    if (linkage != heatclust::kHclustWardD2) return sum;
    return 2.0 * size[p] * size[q] / (size[p] + size[q]) * sum;
  };
  Tree t = Empty(n);
  std::vector<std::pair<int, int>> links(1);
  for (int r = 1; r < n; ++r) {
    double best = std::numeric_limits<double>::max();
    int a = -1, b = -1;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        if (live[p] && live[q] && value(p, q) < best) best = value(p, q), a = p, b = q;
      }
    }
    const bool first =
        (id[a] < 0) != (id[b] < 0) ? id[a] < 0 : (id[a] < 0 ? id[a] > id[b] : id[a] < id[b]);
    t.merge[r - 1] = first ? id[a] : id[b];
    t.merge[n - 1 + r - 1] = first ? id[b] : id[a];
    t.height[r - 1] = linkage == heatclust::kHclustWardD2 ? std::sqrt(best) : best;
    for (int k = 0; k < m; ++k) {
      c[b][k] = linkage == heatclust::kHclustMedian
                    ? (c[a][k] + c[b][k]) / 2.0
                    : (size[a] * c[a][k] + size[b] * c[b][k]) / (size[a] + size[b]);
    }
    size[b] += size[a];
    live[a] = 0;
    id[b] = r;
  }
  return t;
}

TEST(ClusterDataTest, CentroidMethodsEqualTheLiteralScanEvenWithTies) {
  std::mt19937 gen(13);
  for (const int linkage :
       {heatclust::kHclustWardD2, heatclust::kHclustCentroid, heatclust::kHclustMedian}) {
    for (const bool integers : {true, false}) {
      for (int trial = 0; trial < 6; ++trial) {
        const int n = 2 + static_cast<int>(gen() % 70);
        const int m = 1 + static_cast<int>(gen() % 4);
        const std::vector<double> x = Matrix(n, m, integers, 0.0, gen);
        const Tree literal = LiteralCentroid(x, n, m, linkage);
        for (const int team : {1, 2, 3, 8}) {
          const Tree got =
              FromData(x, n, m, linkage == heatclust::kHclustWardD2 ? 0 : 1, linkage, team);
          EXPECT_EQ(got.merge, literal.merge) << linkage << " n " << n << " team " << team;
          EXPECT_EQ(std::memcmp(got.height.data(), literal.height.data(), (n - 1) * sizeof(double)),
                    0);
        }
      }
    }
  }
}

// The entry: what it refuses it leaves untouched; what it runs equals the
// internal call; thread counts change nothing.
TEST(ClusterDataTest, EntryRunsWhatItDocumentsAndRefusesTheRest) {
  std::mt19937 gen(17);
  const int n = 30, m = 3;
  std::vector<double> x = Matrix(n, m, false, 0.0, gen);
  const auto call = [&](const std::vector<double>& data, int metric, int linkage, int threads) {
    Tree t = Empty(n);
    const int dims[2] = {n, m};
    ClusterData(dims, data.data(), &metric, &linkage, t.merge.data(), t.height.data(),
                t.order.data(), &threads);
    return t;
  };
  for (int linkage = 1; linkage <= 8; ++linkage) {
    for (int metric = 0; metric <= 8; ++metric) {
      const Tree got = call(x, metric, linkage, 4);
      if (ClusterDataRuns(metric, linkage)) {
        EXPECT_TRUE(got == FromData(x, n, m, metric, linkage, 1)) << linkage << " " << metric;
      } else {
        EXPECT_TRUE(got == Empty(n)) << linkage << " " << metric;
      }
    }
  }
  EXPECT_FALSE(ClusterDataRuns(0, 1) || ClusterDataRuns(0, 3) || ClusterDataRuns(0, 4) ||
               ClusterDataRuns(0, 5) || ClusterDataRuns(1, 8) || ClusterDataRuns(0, 7));
  x[5] = kNaN;
  EXPECT_TRUE(call(x, 0, heatclust::kHclustWardD2, 1) == Empty(n));
  EXPECT_TRUE(call(x, 1, heatclust::kHclustCentroid, 1) == Empty(n));
  EXPECT_FALSE(call(x, 0, heatclust::kHclustSingle, 1) == Empty(n));
  int one_order = -9, merge = -9;
  double height = -9;
  const int dims[2] = {1, m}, metric = 0, linkage = 2, threads = 1;
  ClusterData(dims, x.data(), &metric, &linkage, &merge, &height, &one_order, &threads);
  EXPECT_EQ(one_order, 1);
}

}  // namespace
