// SPDX-License-Identifier: MIT
// NearestPairs against a brute-force scan, over random merge sequences that
// follow the call order the agglomeration uses (see nearest_pairs.h), with
// values drawn from a small set so that ties, NaN, +-0, +infinity and the
// largest double meet at every step.
#include "agglomerative/internal/nearest_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "agglomerative/internal/condensed_triangle.h"

namespace {

using heatclust::ClosestPair;
using heatclust::CondensedTriangle;
using heatclust::NearestPairs;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

double Draw(std::mt19937& gen) {
  static const double kValues[] = {0.0, -0.0, 1.0, 1.0, 2.0, 3.0, kNaN, kInf, kMax};
  return kValues[std::uniform_int_distribution<int>(0, 8)(gen)];
}

// The pair a literal scan of the active rows keeps: p ascending, then q
// ascending, strict `<` from the largest double.
ClosestPair Scan(const CondensedTriangle& d, const std::vector<bool>& active) {
  ClosestPair best{kMax, -1, -1};
  for (int p = 0; p < d.count(); ++p) {
    if (!active[p]) continue;
    for (int q = p + 1; q < d.count(); ++q) {
      if (active[q] && d.at(p, q) < best.value) best = ClosestPair{d.at(p, q), p, q};
    }
  }
  return best;
}

bool SamePair(const ClosestPair& a, const ClosestPair& b) {
  return a.first == b.first && a.second == b.second &&
         std::memcmp(&a.value, &b.value, sizeof(double)) == 0;
}

// One random run of k positions down to one. With `split`, the build is
// done in row ranges and each merge's offers are tested first and applied
// afterwards in a shuffled order, as a team of threads does.
void RunSequence(int k, bool split, std::mt19937& gen) {
  CondensedTriangle d(k);
  for (std::size_t i = 0; i < d.size(); ++i) d.data()[i] = Draw(gen);
  NearestPairs nearest(k);
  if (split) {
    const int cut = k / 3;
    nearest.ScanRows(d, cut, k);
    nearest.ScanRows(d, 0, cut);
    nearest.BuildTree();
  } else {
    nearest.Build(d);
  }
  std::vector<bool> active(static_cast<std::size_t>(k), true);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int left = k; left > 1; --left) {
    const ClosestPair want = Scan(d, active);
    const ClosestPair got = nearest.Top(d);
    ASSERT_TRUE(SamePair(got, want))
        << "k " << k << ", " << left << " left: got (" << got.first << ", " << got.second
        << ") want (" << want.first << ", " << want.second << ")";
    // Merge the top pair, or a random one when there is none.
    int a = got.first;
    int b = got.second;
    if (a < 0) {
      std::vector<int> alive;
      for (int p = 0; p < k; ++p) {
        if (active[p]) alive.push_back(p);
      }
      a = alive[0];
      b = alive[1];
    }
    // New values: often one of the two old ones (as min and max rules
    // give), otherwise a fresh draw.
    for (int l = 0; l < k; ++l) {
      if (!active[l] || l == a || l == b) continue;
      const double pick = unit(gen);
      const double fresh = pick < 0.35 ? d.pair(l, a) : pick < 0.7 ? d.pair(l, b) : Draw(gen);
      d.pair(l, b) = fresh;
      if (l < a) d.at(l, a) = kNaN;
    }
    std::vector<int> changed;
    for (int l = 0; l < b; ++l) {
      if (!active[l] || l == a) continue;
      if (!split) {
        nearest.Offer(l, b, d.at(l, b), a, d);
      } else if (!nearest.OfferChangesNothing(l, b, d.at(l, b), a)) {
        changed.push_back(l);
      }
    }
    std::shuffle(changed.begin(), changed.end(), gen);
    for (int l : changed) nearest.ApplyOffer(l, b, d.at(l, b), a, d);
    nearest.Remove(a);
    active[a] = false;
    for (int q = b + 1; q < k; ++q) {
      if (!active[q]) d.at(b, q) = kNaN;
    }
    nearest.Rescan(b, d);
  }
}

TEST(NearestPairsTest, TopIsTheScansPairThroughEveryMerge) {
  std::mt19937 gen(4242);
  for (int trial = 0; trial < 600; ++trial) {
    const int k = 2 + trial % 30;
    RunSequence(k, trial % 2 == 1, gen);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(NearestPairsTest, RowMinimumKeepsTheFirstOfEqualValues) {
  const double row[] = {kNaN, 2.0, -0.0, 0.0, kMax, -0.0, kInf};
  const auto found = heatclust::ScanRowMinimum(row, 10, 10, 17);
  EXPECT_EQ(found.partner, 12);
  EXPECT_TRUE(std::signbit(found.value));
  // Split in two runs, the earlier one's minimum wins a tie.
  const auto left = heatclust::ScanRowMinimum(row, 10, 10, 13);
  const auto right = heatclust::ScanRowMinimum(row, 10, 13, 17);
  EXPECT_EQ(heatclust::EarlierMinimum(left, right).partner, 12);
  const double none[] = {kNaN, kInf, kMax};
  EXPECT_EQ(heatclust::ScanRowMinimum(none, 0, 0, 3).partner, -1);
}

}  // namespace
