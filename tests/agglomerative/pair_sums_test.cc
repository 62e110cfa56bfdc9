// SPDX-License-Identifier: MIT
// Every vector path of the distance kernels against the portable one and
// against the literal one-pair loop, bit for bit.
#include "agglomerative/internal/simd/pair_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "agglomerative/distance.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/simd/cpu_features.h"
#include "agglomerative/internal/simd/first_minimum.h"
#include "agglomerative/internal/simd/running_sums.h"
#include "agglomerative/internal/simd/square_roots.h"

namespace {

using heatclust::CondensedTriangle;
namespace simd = heatclust::simd;

// A NaN distance is never a candidate and no output ever holds it, and the
// sign of a NaN made from two NaNs depends on operand order, which the
// compiler may pick: any NaN matches any NaN, every other value bit for bit.
bool SameBits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Columns of a column-major k x count matrix with special values mixed in.
std::vector<double> Coordinates(int k, int count, std::mt19937& gen) {
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> x(static_cast<size_t>(k) * count);
  for (double& v : x) {
    const double pick = unit(gen);
    if (pick < 0.02) {
      v = std::numeric_limits<double>::quiet_NaN();
    } else if (pick < 0.04) {
      v = pick < 0.03 ? std::numeric_limits<double>::infinity() : -1e300;
    } else if (pick < 0.1) {
      v = normal(gen) * 1e-310;  // subnormal
    } else if (pick < 0.15) {
      v = normal(gen) * 1e154;
    } else {
      v = std::round(normal(gen) * 4.0) / 4.0;  // exact ties
    }
  }
  return x;
}

using Kernel = void (*)(const double* const*, int, int, simd::PairRows, double*);

// Runs the kernel on three row ranges of uneven lengths, as threads share a
// triangle out: every pair's bits must be those of one call on all rows.
std::vector<double> RunKernel(Kernel kernel, const std::vector<double>& x, int k, int count) {
  std::vector<const double*> coord(count);
  for (int j = 0; j < count; ++j) coord[j] = x.data() + static_cast<size_t>(j) * k;
  std::vector<double> sums(CondensedTriangle::PairCount(k), 0.0);
  const int cut1 = k / 7;
  const int cut2 = k / 7 + k / 3 + 1 < k ? k / 7 + k / 3 + 1 : k;
  for (simd::PairRows rows :
       {simd::PairRows{0, cut1}, simd::PairRows{cut1, cut2}, simd::PairRows{cut2, k}}) {
    kernel(coord.data(), count, k, rows, sums.data() + CondensedTriangle::RowStart(k, rows.begin));
  }
  return sums;
}

TEST(PairSumsTest, EveryPathMatchesTheLiteralDistance) {
  std::mt19937 gen(3);
  std::vector<Kernel> paths = {&simd::AccumulatePairSumsPortable, &simd::AccumulatePairSums};
  if (simd::HasAvx2()) paths.push_back(&simd::AccumulatePairSumsAvx2);
  for (int k : {1, 2, 3, 5, 16, 17, 21, 38, 70}) {
    for (int count : {0, 1, 3, 8, 64}) {
      std::vector<double> x = Coordinates(k, count, gen);
      auto mask = std::make_unique<bool[]>(static_cast<size_t>(count) + 1);
      for (int j = 0; j < count; ++j) mask[j] = true;
      for (Kernel path : paths) {
        const std::vector<double> sums = RunKernel(path, x, k, count);
        size_t i = 0;
        for (int p = 0; p < k; ++p) {
          for (int q = p + 1; q < k; ++q, ++i) {
            // The items are the rows of the k x count matrix.
            const double want = EuclideanDist(x.data(), p, q, k, count, true, mask.get());
            ASSERT_TRUE(SameBits(std::sqrt(sums[i]), want) ||
                        (std::isnan(want) && std::isnan(sums[i])))
                << "k " << k << " count " << count << " pair " << p << ", " << q;
          }
        }
      }
    }
  }
}

// The first block of a full computation stores its sums without reading
// the triangle, which holds leftovers of earlier passes.
TEST(PairSumsTest, StoringGivesTheBitsOfAccumulatingOnZeros) {
  std::mt19937 gen(5);
  std::vector<Kernel> paths = {&simd::StorePairSumsPortable, &simd::StorePairSums};
  if (simd::HasAvx2()) paths.push_back(&simd::StorePairSumsAvx2);
  for (int k : {2, 3, 17, 38, 100}) {
    for (int count : {1, 5, 64}) {
      const std::vector<double> x = Coordinates(k, count, gen);
      const std::vector<double> want = RunKernel(&simd::AccumulatePairSumsPortable, x, k, count);
      std::vector<const double*> coord(count);
      for (int j = 0; j < count; ++j) coord[j] = x.data() + static_cast<size_t>(j) * k;
      for (Kernel path : paths) {
        for (double leftover : {std::numeric_limits<double>::quiet_NaN(), -3.5}) {
          std::vector<double> sums(want.size(), leftover);
          path(coord.data(), count, k, simd::PairRows{0, k}, sums.data());
          for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_TRUE(SameBits(sums[i], want[i]))
                << "k " << k << " count " << count << " entry " << i;
          }
        }
      }
    }
  }
}

TEST(PairSumsTest, VectorPathGivesThePortableBits) {
  if (!simd::HasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 gen(4);
  for (int k : {4, 15, 33, 100, 257}) {
    for (int count : {1, 7, 64}) {
      const std::vector<double> x = Coordinates(k, count, gen);
      const std::vector<double> a = RunKernel(&simd::AccumulatePairSumsPortable, x, k, count);
      const std::vector<double> b = RunKernel(&simd::AccumulatePairSumsAvx2, x, k, count);
      for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_TRUE(SameBits(a[i], b[i])) << "k " << k << " count " << count << " entry " << i;
      }
    }
  }
}

// Beyond one tile of partners the vector path takes two rows at a time.
TEST(PairSumsTest, VectorPathGivesThePortableBitsAcrossTiles) {
  if (!simd::HasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 gen(6);
  for (const auto& [k, count] : {std::pair{1100, 64}, std::pair{1203, 50}, std::pair{850, 33}}) {
    const std::vector<double> x = Coordinates(k, count, gen);
    const std::vector<double> a = RunKernel(&simd::AccumulatePairSumsPortable, x, k, count);
    const std::vector<double> b = RunKernel(&simd::AccumulatePairSumsAvx2, x, k, count);
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_TRUE(SameBits(a[i], b[i])) << "k " << k << " count " << count << " entry " << i;
    }
  }
}

TEST(RunningRowTest, VectorPathGivesThePortableBitsAndAggregates) {
  if (!simd::HasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 gen(5);
  for (int count : {0, 1, 3, 4, 9, 64, 131}) {
    const std::vector<double> v = Coordinates(count + 1, 4, gen);
    const double* leavings = v.data();
    const double* befores = v.data() + count + 1;
    const double* afters = v.data() + 2 * (count + 1);
    std::vector<double> s1(v.begin() + 3 * (count + 1), v.end() - 1);
    for (double& s : s1) s = std::fabs(s);
    std::vector<double> s2 = s1;
    simd::RowAggregate a{0.0, std::numeric_limits<double>::infinity(), 0};
    simd::RowAggregate b = a;
    simd::UpdateRunningRowPortable(leavings[count], befores[count], afters[count], leavings,
                                   befores, afters, s1.data(), count, a);
    simd::UpdateRunningRowAvx2(leavings[count], befores[count], afters[count], leavings, befores,
                               afters, s2.data(), count, b);
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(SameBits(s1[i], s2[i])) << i;
    }
    EXPECT_EQ(a.largest, b.largest);
    EXPECT_EQ(a.smallest, b.smallest);
    EXPECT_EQ(a.nonfinite, b.nonfinite);
  }
}

TEST(SquareRootsTest, VectorPathGivesThePortableBits) {
  if (!simd::HasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 gen(6);
  std::vector<double> a = Coordinates(103, 1, gen);
  for (double& v : a) v = std::fabs(v);
  a[7] = 0.0;
  a[8] = std::numeric_limits<double>::denorm_min();
  a[9] = std::numeric_limits<double>::max();
  std::vector<double> b = a;
  simd::SquareRootsInPlacePortable(a.data(), a.size());
  simd::SquareRootsInPlaceAvx2(b.data(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(SameBits(a[i], b[i])) << i;
}

// The row minimum's vector path keeps the scan's pick: the first of equal
// values (the two zeros among them), never NaN, +infinity or the largest
// double, on runs of every length around the vector widths.
TEST(FirstMinimumTest, VectorPathKeepsTheScansPick) {
  if (!simd::HasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  constexpr double kMax = std::numeric_limits<double>::max();
  const double kValues[] = {0.0,
                            -0.0,
                            1.0,
                            2.0,
                            -3.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            kMax};
  std::mt19937 gen(27);
  std::uniform_int_distribution<int> pick(0, 7);
  for (int trial = 0; trial < 4000; ++trial) {
    const int count = trial % 70;
    // Runs drawn from a few values, or mostly from the ones that never win.
    const int lowest = trial % 3 == 0 ? 5 : 0;
    std::vector<double> run(static_cast<size_t>(count));
    for (double& v : run) v = kValues[std::max(lowest, pick(gen))];
    double want = -1.0;
    double got = -1.0;
    const std::ptrdiff_t w = simd::FirstMinimumPortable(run.data(), count, &want);
    const std::ptrdiff_t g = simd::FirstMinimumAvx2(run.data(), count, &got);
    ASSERT_EQ(g, w) << "trial " << trial;
    if (w >= 0) {
      ASSERT_TRUE(SameBits(got, want)) << "trial " << trial;
    }
    EXPECT_EQ(simd::FirstMinimum(run.data(), count, &got), w);
  }
}

}  // namespace
