// SPDX-License-Identifier: MIT
// The running sums' bound never proves what the literal distances deny,
// in the regimes where floating point is least kind to it.
#include "agglomerative/internal/recompute_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "agglomerative/distance.h"
#include "agglomerative/internal/condensed_triangle.h"

namespace {

using heatclust::CondensedTriangle;
using heatclust::ProofThreshold;
using heatclust::ResetError;
using heatclust::RunningSums;
using heatclust::UpdateRunningSums;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ProofThresholdTest, Edges) {
  // Distances are never below +0, so t <= 0 needs no proof (strict: t < 0).
  EXPECT_EQ(ProofThreshold(0.0, false, 10, 1.0), -kInf);
  EXPECT_EQ(ProofThreshold(-0.0, false, 10, 1.0), -kInf);
  EXPECT_EQ(ProofThreshold(-3.0, true, 10, 1.0), -kInf);
  EXPECT_EQ(ProofThreshold(-kInf, true, 10, 1.0), -kInf);
  // d > 0 needs a positive sum.
  const double zero_strict = ProofThreshold(0.0, true, 10, 0.0);
  EXPECT_GT(zero_strict, 0.0);
  EXPECT_LT(zero_strict, 1e-300);
  // Squares beyond the double range and NaN prove nothing.
  EXPECT_EQ(ProofThreshold(1e200, false, 10, 0.0), kInf);
  EXPECT_EQ(ProofThreshold(std::nan(""), false, 10, 0.0), kInf);
  EXPECT_EQ(ProofThreshold(2.0, false, 10, kInf), kInf);
  // Above t^2 by a relative margin of the order of the term count.
  const double k = ProofThreshold(2.0, false, 100, 0.0);
  EXPECT_GT(k, 4.0);
  EXPECT_LT(k, 4.0 * (1 + 1e-12));
}

struct Regime {
  const char* name;
  double scale;
  double spike;  // one coordinate this much larger, leaving early: cancellation
};

// Items (rows) of a k x len matrix whose coordinates (columns) merge as the
// other dimension would: one leaves, one becomes the weighted mean. After
// every step each pair's literal distance d is measured and the bound must
// refuse to prove d >= next(d) and d > d, at every step and every pair.
TEST(RunningSumsTest, NeverProvesAFalseBoundThroughMerges) {
  const Regime regimes[] = {{"normal", 1.0, 1.0},       {"cancellation", 1.0, 1e8},
                            {"huge", 1e150, 1.0},       {"tiny", 1e-160, 1.0},
                            {"subnormal", 1e-312, 1.0}, {"tiny cancellation", 1e-150, 1e6},
                            {"integers", 0.0, 1.0}};
  std::mt19937 gen(11);
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> small(0, 2);
  for (const Regime& regime : regimes) {
    for (int trial = 0; trial < 20; ++trial) {
      const int k = 7;
      const int len = 24;
      std::vector<double> x(static_cast<size_t>(k) * len);
      for (int c = 0; c < len; ++c) {
        for (int p = 0; p < k; ++p) {
          double v = regime.scale == 0.0 ? small(gen) : normal(gen) * regime.scale;
          if (c == trial % len) v *= regime.spike;
          x[p + static_cast<size_t>(c) * k] = v;
        }
      }
      auto mask = std::make_unique<bool[]>(len);
      std::vector<int> size(len, 1);
      for (int c = 0; c < len; ++c) mask[c] = true;
      auto literal = [&](int p, int q) {
        return EuclideanDist(x.data(), p, q, k, len, true, mask.get());
      };
      CondensedTriangle sums(k);
      double largest = 0.0;
      // Exact sums as a full recomputation leaves them.
      for (int p = 0; p < k; ++p) {
        for (int q = p + 1; q < k; ++q) {
          double s = 0.0;
          for (int c = 0; c < len; ++c) {
            const double diff =
                x[p + static_cast<size_t>(c) * k] - x[q + static_cast<size_t>(c) * k];
            s += diff * diff;
          }
          sums.at(p, q) = s;
          if (std::isfinite(s)) largest = std::max(largest, s);
        }
      }
      RunningSums state;
      state.error = ResetError(largest, len);
      int proofs = 0;
      std::vector<double> leaving(k), before(k), after(k);
      for (int step = 0; step < len - 1; ++step) {
        // Merge the spike (or a random coordinate) into a later one.
        int a = -1;
        int b = -1;
        std::vector<int> active;
        for (int c = 0; c < len; ++c) {
          if (mask[c]) active.push_back(c);
        }
        const int i = step == 0 ? 0 : static_cast<int>(gen() % (active.size() - 1));
        a = active[i];
        b = active[i + 1];
        const double sa = size[a];
        const double sb = size[b];
        const double s = sa + sb;
        for (int p = 0; p < k; ++p) {
          leaving[p] = x[p + static_cast<size_t>(a) * k];
          before[p] = x[p + static_cast<size_t>(b) * k];
          double& xb = x[p + static_cast<size_t>(b) * k];
          xb = (leaving[p] * sa + xb * sb) / s;
          after[p] = xb;
        }
        mask[a] = false;
        size[b] += size[a];
        UpdateRunningSums(sums.data(), k, leaving.data(), before.data(), after.data(), state);
        const int terms = len - step - 1;
        for (int p = 0; p < k; ++p) {
          for (int q = p + 1; q < k; ++q) {
            const double r = sums.at(p, q);
            if (!std::isfinite(r)) continue;  // such pairs are always measured
            const double d = literal(p, q);
            ASSERT_FALSE(r >= ProofThreshold(std::nextafter(d, kInf), false, terms, state.error))
                << regime.name << " trial " << trial << " step " << step << ": proved d >= next(d)";
            ASSERT_FALSE(r >= ProofThreshold(d, true, terms, state.error))
                << regime.name << " trial " << trial << " step " << step << ": proved d > d";
            if (r >= ProofThreshold(d * 0.999, false, terms, state.error)) ++proofs;
          }
        }
      }
      // The bound is not vacuous where the values are ordinary.
      if (regime.scale == 1.0 && regime.spike == 1.0) {
        EXPECT_GT(proofs, 0) << regime.name;
      }
    }
  }
}

}  // namespace
