// SPDX-License-Identifier: MIT
// The one-dimension entries: RowDistances against the distance primitive
// and its own two paths, for every thread count; ClusterDistances against
// the literal clustering bit for bit on inputs full of ties and special
// values; OptimalLeafOrder against every order a small tree allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "agglomerative/distance.h"
#include "agglomerative/internal/hclust.h"
#include "agglomerative/internal/hclust_literal.h"
#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/simd/block_sums.h"
#include "interface/heatclust.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

std::vector<double> Distances(const std::vector<double>& x, int r, int c, int metric,
                              int threads = 1) {
  std::vector<double> out(static_cast<size_t>(r) * (r - 1) / 2, -7.0);
  const int dims[2] = {r, c};
  RowDistances(dims, x.data(), &metric, out.data(), &threads);
  return out;
}

// Integers, with a share of NaN when asked: ties, constant rows and pairs
// with nothing in common all turn up.
std::vector<double> RandomMatrix(int r, int c, double missing, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> value(-3, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> x(static_cast<size_t>(r) * c);
  for (double& v : x) v = unit(gen) < missing ? kNaN : value(gen);
  return x;
}

TEST(RowDistancesTest, EuclideanHasTheBitsOfEuclideanDist) {
  std::mt19937 gen(3);
  std::normal_distribution<double> normal(0.0, 1e3);
  for (const auto& [r, c] : {std::pair{2, 1}, {17, 5}, {40, 33}}) {
    std::vector<double> x(static_cast<size_t>(r) * c);
    for (double& v : x) v = normal(gen) * std::pow(10.0, static_cast<int>(gen() % 40) - 20);
    std::vector<bool> storage(static_cast<size_t>(c), true);
    std::unique_ptr<bool[]> mask(new bool[c]);
    std::fill(mask.get(), mask.get() + c, true);
    std::vector<double> expected;
    for (int i = 0; i < r; ++i) {
      for (int j = i + 1; j < r; ++j) {
        expected.push_back(EuclideanDist(x.data(), i, j, r, c, true, mask.get()));
      }
    }
    EXPECT_TRUE(SameBits(Distances(x, r, c, heatclust::kMetricEuclidean), expected))
        << r << " x " << c;
  }
}

// Every pair, by metric and thread count, gives the same bits as the
// single-threaded call; the coefficient metrics' shortcut for rows without
// missing values gives the bits of their pairwise path.
TEST(RowDistancesTest, EveryThreadCountAndEveryPathGivesTheSameBits) {
  const int r = 150, c = 9;  // 10 groups of rows: teams of up to 8 really run
  const std::vector<double> x = RandomMatrix(r, c, 0.15, 11);
  for (int metric = 0; metric <= 7; ++metric) {
    const std::vector<double> one = Distances(x, r, c, metric);
    for (int threads : {0, 2, 3, 8, 1000}) {
      EXPECT_TRUE(SameBits(Distances(x, r, c, metric, threads), one))
          << "metric " << metric << ", threads " << threads;
    }
  }
  std::mt19937 gen(5);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (bool centre : {true, false}) {
    for (int trial = 0; trial < 200; ++trial) {
      const int len = 1 + trial % 12;
      std::vector<double> a(len), b(len), u(len), v(len);
      for (int t = 0; t < len; ++t) {
        a[t] = trial % 3 == 0 ? std::round(normal(gen)) : normal(gen);
        b[t] = trial % 5 == 0 ? 0.1 : normal(gen);  // constant rows too
      }
      double root_a, root_b;
      heatclust::PrepareRow(a.data(), len, centre, u.data(), &root_a);
      heatclust::PrepareRow(b.data(), len, centre, v.data(), &root_b);
      const double fast = heatclust::PreparedCorrelation(u.data(), root_a, v.data(), root_b, len);
      const double pairwise = heatclust::PairwiseCorrelation(a.data(), b.data(), len, centre);
      EXPECT_TRUE(SameBits({fast}, {pairwise})) << "trial " << trial << ", centre " << centre;
    }
  }
}

// Rows without missing values take the block kernel (vector lanes) where
// their partners fill a block: every distance must still have the bits of
// its pair's own definition, and both kernels the same bits.
TEST(RowDistancesTest, BlockedPairsHaveTheBitsOfTheirDefinitions) {
  const int r = 37, c = 13;  // partial blocks before and after the whole ones
  std::mt19937 gen(9);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> x(static_cast<size_t>(r) * c);
  for (double& v : x) v = normal(gen) * std::pow(10.0, static_cast<int>(gen() % 16) - 8);
  for (int t = 0; t < c; ++t) x[5 + static_cast<size_t>(t) * r] = 2.5;  // a constant row
  std::vector<std::vector<double>> row(r, std::vector<double>(c));
  for (int i = 0; i < r; ++i) {
    for (int t = 0; t < c; ++t) row[i][t] = x[i + static_cast<size_t>(t) * r];
  }
  for (int metric = 0; metric <= 7; ++metric) {
    const std::vector<double> got = Distances(x, r, c, metric);
    std::vector<double> want;
    for (int i = 0; i < r; ++i) {
      for (int j = i + 1; j < r; ++j) {
        std::vector<double> a = row[i], b = row[j];
        if (metric == heatclust::kMetricSpearman) {
          std::vector<int> index(c);
          heatclust::AverageRanks(row[i].data(), c, a.data(), index.data());
          heatclust::AverageRanks(row[j].data(), c, b.data(), index.data());
        }
        want.push_back(
            metric < heatclust::kMetricCorrelation
                ? heatclust::MinkowskiDistance(metric, a.data(), b.data(), c)
                : heatclust::FromCoefficient(
                      metric, heatclust::PairwiseCorrelation(a.data(), b.data(), c,
                                                             metric != heatclust::kMetricCosine)));
      }
    }
    EXPECT_TRUE(SameBits(got, want)) << "metric " << metric;
  }
  std::vector<double> panel(8 * c);
  for (double& v : panel) v = normal(gen) * 1e3;
  for (int metric = 0; metric <= 4; ++metric) {
    std::vector<double> fast(8), portable(8);
    heatclust::simd::BlockSums(metric, row[0].data(), panel.data(), c, 0.0, fast.data());
    heatclust::simd::PortableBlockSums(metric, row[0].data(), panel.data(), c, 0.0,
                                       portable.data());
    EXPECT_TRUE(SameBits(fast, portable)) << "metric " << metric;
  }
}

TEST(RowDistancesTest, MissingValuesFollowRsRules) {
  // Rows (1, NaN, 3, 5), (2, 4, NaN, 9), (NaN, NaN, NaN, NaN), (7, 7, 7, 7).
  const std::vector<double> x = {1, 2, kNaN, 7, kNaN, 4, kNaN, 7, 3, kNaN, kNaN, 7, 5, 9, kNaN, 7};
  struct Case {
    int metric;
    double pair01;  // rows 0 and 1 share coordinates 0 and 3
    double pair03;
  };
  const double r01 = 1.0;  // two points always correlate perfectly
  const Case cases[] = {
      {heatclust::kMetricEuclidean, std::sqrt((1.0 + 16.0) * 2.0),
       std::sqrt((36 + 16 + 4) * 4.0 / 3)},
      {heatclust::kMetricSqEuclidean, (1.0 + 16.0) * 2.0, (36 + 16 + 4) * 4.0 / 3},
      {heatclust::kMetricManhattan, 5.0 * 2.0, 12.0 * 4.0 / 3},
      {heatclust::kMetricMaximum, 4.0, 6.0},
      {heatclust::kMetricCorrelation, 1.0 - r01, kNaN},  // row 3 is constant
      {heatclust::kMetricCosine, 1.0 - (1 * 2 + 5 * 9) / (std::sqrt(26.0) * std::sqrt(85.0)),
       1.0 - (7 + 21 + 35) / (std::sqrt(35.0) * std::sqrt(147.0))},
  };
  for (const Case& test : cases) {
    const std::vector<double> d = Distances(x, 4, 4, test.metric);
    // Condensed order: (0,1) (0,2) (0,3) (1,2) (1,3) (2,3).
    EXPECT_NEAR(d[0], test.pair01, 1e-13) << "metric " << test.metric;
    if (std::isnan(test.pair03)) {
      EXPECT_TRUE(std::isnan(d[2])) << "metric " << test.metric;
    } else {
      EXPECT_NEAR(d[2], test.pair03, 1e-13) << "metric " << test.metric;
    }
    EXPECT_TRUE(std::isnan(d[1]) && std::isnan(d[3]) && std::isnan(d[5]))
        << "metric " << test.metric << ": a row with nothing in common";
  }
}

TEST(RowDistancesTest, DegenerateCallsAreDefined) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6};
  for (int metric : {-1, 8, std::numeric_limits<int>::min()}) {
    for (double v : Distances(x, 3, 2, metric)) EXPECT_TRUE(std::isnan(v)) << metric;
  }
  double untouched = -7.0;
  const int one_row[2] = {1, 2}, metric = 0, threads = 4;
  RowDistances(one_row, x.data(), &metric, &untouched, &threads);
  EXPECT_EQ(untouched, -7.0);
  const std::vector<double> no_columns = Distances(x, 3, -5, heatclust::kMetricManhattan);
  for (double v : no_columns) EXPECT_TRUE(std::isnan(v));
}

struct Tree {
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<int> order;
};

Tree Cluster(std::vector<double> d, int n, int method) {
  Tree t{std::vector<int>(2 * (n - 1), -9), std::vector<double>(n - 1, -9.0),
         std::vector<int>(n, -9)};
  const int threads = 1;
  ClusterDistances(&n, &method, d.data(), t.merge.data(), t.height.data(), t.order.data(),
                   &threads);
  return t;
}

Tree Literal(const std::vector<double>& d, int n, int method) {
  Tree t{std::vector<int>(2 * (n - 1)), std::vector<double>(n - 1), std::vector<int>(n)};
  heatclust::HclustLiteral(n, method, d.data(), t.merge.data(), t.height.data(), t.order.data());
  return t;
}

// Small integers make ties everywhere; the special values test the rules
// for pairs that are never chosen; continuous values have no ties (single
// linkage then takes its spanning-tree path), with or without a few pairs
// that are never chosen.
std::vector<double> RandomDissimilarities(int n, int flavour, std::mt19937& gen) {
  const double special[] = {kNaN, kInf, -kInf, std::numeric_limits<double>::max(), -0.0, -3.0};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> d(static_cast<size_t>(n) * (n - 1) / 2);
  for (double& v : d) {
    const unsigned pick = gen() % 100;
    v = static_cast<double>(gen() % (flavour == 0 ? 1000 : 5));
    if (flavour == 2 && pick < 15) v = special[gen() % 6];
    if (flavour == 3 && pick < 70) v = kNaN;
    if (flavour >= 4) v = unit(gen);
    if (flavour == 5 && pick < 10) v = special[gen() % 4];
  }
  return d;
}

TEST(ClusterDistancesTest, EqualsTheLiteralClusteringBitForBit) {
  std::mt19937 gen(42);
  int cases = 0;
  for (int method = 1; method <= 8; ++method) {
    for (int flavour = 0; flavour < 6; ++flavour) {
      for (int trial = 0; trial < 40; ++trial) {
        const int n = 2 + static_cast<int>(gen() % (trial < 30 ? 12 : 150));
        const std::vector<double> d = RandomDissimilarities(n, flavour, gen);
        const Tree fast = Cluster(d, n, method);
        const Tree literal = Literal(d, n, method);
        const std::string where = "method " + std::to_string(method) + ", flavour " +
                                  std::to_string(flavour) + ", n " + std::to_string(n);
        ASSERT_EQ(fast.merge, literal.merge) << where;
        ASSERT_TRUE(SameBits(fast.height, literal.height)) << where;
        ASSERT_EQ(fast.order, literal.order) << where;
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 0);
}

// Teams of 2, 3 and 8 that share out every update, offer and rescan in
// blocks of 2 positions (so tiny inputs take every parallel path, with
// fewer positions than members near the end), against the literal
// clustering.
TEST(ClusterDistancesTest, EveryTeamEqualsTheLiteralBitForBit) {
  std::mt19937 gen(7);
  for (int method = 1; method <= 8; ++method) {
    for (int flavour = 0; flavour < 6; ++flavour) {
      for (int trial = 0; trial < 6; ++trial) {
        const int n = 2 + static_cast<int>(gen() % (trial < 3 ? 12 : 120));
        const std::vector<double> d = RandomDissimilarities(n, flavour, gen);
        const Tree literal = Literal(d, n, method);
        for (int threads : {1, 2, 3, 8}) {
          heatclust::HclustOptions options;
          options.threads = threads;
          options.parallel_from = 1;
          options.block_positions = 2;
          Tree t{std::vector<int>(2 * (n - 1)), std::vector<double>(n - 1), std::vector<int>(n)};
          std::vector<double> work = d;
          heatclust::Hclust(n, method, work.data(), t.merge.data(), t.height.data(), t.order.data(),
                            options);
          const std::string where = "method " + std::to_string(method) + ", flavour " +
                                    std::to_string(flavour) + ", n " + std::to_string(n) +
                                    ", threads " + std::to_string(threads);
          ASSERT_EQ(t.merge, literal.merge) << where;
          ASSERT_TRUE(SameBits(t.height, literal.height)) << where;
          ASSERT_EQ(t.order, literal.order) << where;
        }
      }
    }
  }
}

// The entry's own thresholds: above 2,048 items the updates are shared out
// in blocks of 256 positions, and single linkage's spanning-tree passes
// (continuous values, with or without pairs never chosen) over the team;
// every count must give the one-thread bits.
TEST(ClusterDistancesTest, EntryGivesTheSameBitsAtEveryThreadCount) {
  std::mt19937 gen(11);
  const int n = 2600;
  for (const auto& [method, flavour] : {std::pair{4, 1}, {8, 4}, {2, 2}, {7, 0}, {2, 4}, {2, 5}}) {
    const std::vector<double> d = RandomDissimilarities(n, flavour, gen);
    const Tree one = Cluster(d, n, method);
    for (int threads : {2, 3, 8}) {
      Tree t{std::vector<int>(2 * (n - 1)), std::vector<double>(n - 1), std::vector<int>(n)};
      std::vector<double> work = d;
      int count = n;
      ClusterDistances(&count, &method, work.data(), t.merge.data(), t.height.data(),
                       t.order.data(), &threads);
      const std::string where =
          "method " + std::to_string(method) + ", threads " + std::to_string(threads);
      ASSERT_EQ(t.merge, one.merge) << where;
      ASSERT_TRUE(SameBits(t.height, one.height)) << where;
      ASSERT_EQ(t.order, one.order) << where;
    }
  }
}

TEST(ClusterDistancesTest, DocumentedRulesOnTinyInputs) {
  // Leaves 0..3 on a line: 0 and 1 tie with 2 and 3 at distance 1; the
  // first pair in position order merges first. Pair (1, 3) is NaN and
  // never chosen.
  //          (0,1) (0,2) (0,3) (1,2) (1,3) (2,3)
  const std::vector<double> d = {1, 5, 9, 4, kNaN, 1};
  const Tree t = Cluster(d, 4, 2);  // single linkage
  EXPECT_EQ(t.merge, (std::vector<int>{-1, -3, 1, -2, -4, 2}));
  EXPECT_EQ(t.height, (std::vector<double>{1, 1, 4}));
  EXPECT_EQ(t.order, (std::vector<int>{1, 2, 3, 4}));

  const Tree forced = Cluster({kNaN, kNaN, kNaN}, 3, 4);
  EXPECT_EQ(forced.merge, (std::vector<int>{-1, -3, -2, 1}));
  EXPECT_EQ(forced.height, (std::vector<double>{kInf, kInf}));

  const Tree ward2 = Cluster({3, 4, 5}, 3, 8);  // R squares, then takes roots
  EXPECT_EQ(ward2.height[0], 3.0);
  EXPECT_DOUBLE_EQ(ward2.height[1], std::sqrt((2 * 16.0 + 2 * 25.0 - 9.0) / 3.0));

  for (int method : {0, 9, -1}) {
    const Tree none = Cluster({1, 2, 3}, 3, method);
    EXPECT_EQ(none.merge, (std::vector<int>(4, -9))) << method;
  }
  std::vector<int> order(1, -9);
  int n = 1, method = 4, threads = 1;
  double nothing = 0.0;
  ClusterDistances(&n, &method, &nothing, nullptr, nullptr, order.data(), &threads);
  EXPECT_EQ(order[0], 1);
}

// Sum of neighbouring dissimilarities of a 1-based order.
double PathCost(const std::vector<int>& order, const std::vector<double>& d, int n) {
  double cost = 0.0;
  for (size_t t = 0; t + 1 < order.size(); ++t) {
    int i = order[t] - 1, j = order[t + 1] - 1;
    if (i > j) std::swap(i, j);
    cost += d[static_cast<size_t>(i) * (2 * n - i - 1) / 2 + j - i - 1];
  }
  return cost;
}

// Every order the tree allows: each merge's two members in either order.
void AllowedOrders(const std::vector<int>& merge, int n, int node,
                   std::vector<std::vector<int>>& out) {
  if (node < 0) {
    out = {{-node}};
    return;
  }
  std::vector<std::vector<int>> a, b;
  AllowedOrders(merge, n, merge[node - 1], a);
  AllowedOrders(merge, n, merge[n - 1 + node - 1], b);
  out.clear();
  for (const auto& x : a) {
    for (const auto& y : b) {
      std::vector<int> xy = x, yx = y;
      xy.insert(xy.end(), y.begin(), y.end());
      yx.insert(yx.end(), x.begin(), x.end());
      out.push_back(xy);
      out.push_back(yx);
    }
  }
}

std::vector<int> Optimal(const std::vector<int>& merge, const std::vector<double>& d, int n) {
  std::vector<int> order(n, -9);
  OptimalLeafOrder(&n, merge.data(), d.data(), order.data());
  return order;
}

TEST(OptimalLeafOrderTest, FindsTheLeastCostOfEveryAllowedOrder) {
  std::mt19937 gen(8);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + trial % 9;  // up to 10 leaves: 512 orders
    const std::vector<double> d = RandomDissimilarities(n, trial % 2, gen);
    // Trees of every shape: clusterings of the same or of other values.
    const Tree tree =
        Cluster(trial % 3 == 0 ? RandomDissimilarities(n, 0, gen) : d, n, 1 + trial % 8);
    const std::vector<int> order = Optimal(tree.merge, d, n);
    std::vector<std::vector<int>> allowed;
    AllowedOrders(tree.merge, n, n - 1, allowed);
    double least = kInf;
    for (const auto& o : allowed) least = std::min(least, PathCost(o, d, n));
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), order), allowed.end()) << trial;
    EXPECT_EQ(PathCost(order, d, n), least) << trial;  // integer sums are exact
    EXPECT_EQ(Optimal(tree.merge, d, n), order) << "same order on a second run";
  }
}

TEST(OptimalLeafOrderTest, TiesAndSpecialValuesAreDefined) {
  // All dissimilarities equal: the tree's own order wins every tie.
  const std::vector<int> merge = {-2, -4, 1, -3, -1, 2};  // ((2, 3), (4, 1))
  EXPECT_EQ(Optimal(merge, std::vector<double>(6, 1.0), 4), (std::vector<int>{2, 3, 4, 1}));
  // NaN counts as +infinity: the order avoids the NaN pair (2, 4).
  std::vector<double> d(6, 1.0);
  d[4] = kNaN;  // pair (1, 3) 0-based, leaves 2 and 4
  const std::vector<int> order = Optimal(merge, d, 4);
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 1}));
  std::vector<int> all_nan = Optimal(merge, std::vector<double>(6, kNaN), 4);
  std::sort(all_nan.begin(), all_nan.end());
  EXPECT_EQ(all_nan, (std::vector<int>{1, 2, 3, 4}));
}

TEST(OptimalLeafOrderTest, AMergeThatIsNotATreeGivesZeros) {
  const std::vector<double> d(6, 1.0);
  const std::vector<std::vector<int>> bad = {
      {-1, -1, 1, -2, -3, 2},   // a leaf used twice
      {-1, 2, 1, -2, -3, -4},   // a merge used before it exists
      {-1, -3, 1, -2, -5, 2},   // a leaf out of range
      {-1, -3, 1, -2, 0, 1},    // zero names nothing; merge 1 twice
      {-1, -3, 3, -2, -4, -1},  // a merge naming itself
  };
  for (const auto& merge : bad) EXPECT_EQ(Optimal(merge, d, 4), std::vector<int>(4, 0));
  int n = 1, order = -9;
  OptimalLeafOrder(&n, nullptr, nullptr, &order);
  EXPECT_EQ(order, 1);
  n = 0;
  order = -9;
  OptimalLeafOrder(&n, nullptr, nullptr, &order);
  EXPECT_EQ(order, -9);
}

}  // namespace
