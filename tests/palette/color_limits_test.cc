// SPDX-License-Identifier: MIT
// ColorLimits: the percentiles of the values numpy gives by default, the
// bits of a full sort, and nothing written when there is nothing to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "interface/heatclust.h"

namespace {

// The sorted reference: numpy's linear rule, in halves as the entry is.
double SortedPercentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const double position = p / 100 * static_cast<double>(v.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(position));
  if (low + 1 >= v.size()) return v.back();
  const double fraction = position - static_cast<double>(low);
  const double half = v[low] / 2;
  return 2 * (half + (v[low + 1] / 2 - half) * fraction);
}

std::vector<double> Limits(std::vector<double> values, int rows, int robust) {
  const int dims[2] = {rows, rows == 0 ? 0 : static_cast<int>(values.size()) / rows};
  std::vector<double> limits{-7.25, -7.25};
  ColorLimits(dims, values.data(), &robust, limits.data());
  return limits;
}

TEST(ColorLimitsTest, WorkedExamples) {
  // 0..100: the 2nd and 98th percentiles are 2 and 98 exactly.
  std::vector<double> hundred;
  for (int i = 100; i >= 0; --i) hundred.push_back(i);
  EXPECT_EQ(Limits(hundred, 101, 1), (std::vector<double>{2, 98}));
  EXPECT_EQ(Limits(hundred, 1, 0), (std::vector<double>{0, 100}));
  // numpy.percentile([1, 2, 3, 4], [2, 98]) = 1.06, 3.94.
  EXPECT_EQ(Limits({4, 1, 3, 2}, 2, 1), (std::vector<double>{1.06, 3.94}));
  const double nan = std::nan("");
  EXPECT_EQ(Limits({nan, 5, nan, 1}, 2, 0), (std::vector<double>{1, 5}));
  EXPECT_EQ(Limits({nan, nan}, 1, 1), (std::vector<double>{0, 0}));
  EXPECT_EQ(Limits({7}, 1, 1), (std::vector<double>{7, 7}));
  // Near the largest double, nothing overflows.
  const double big = std::numeric_limits<double>::max();
  const auto extreme = Limits({-big, big, -big, big}, 2, 1);
  EXPECT_TRUE(std::isfinite(extreme[0]) && std::isfinite(extreme[1]));
}

TEST(ColorLimitsTest, SameBitsAsAFullSort) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal;
  for (const int n : {2, 3, 50, 51, 1000, 4099}) {
    std::vector<double> values(static_cast<std::size_t>(n));
    for (double& v : values) v = random() % 5 == 0 ? std::round(normal(random)) : normal(random);
    const auto limits = Limits(values, n, 1);
    EXPECT_EQ(limits[0], SortedPercentile(values, 2)) << n;
    EXPECT_EQ(limits[1], SortedPercentile(values, 98)) << n;
  }
}

TEST(ColorLimitsTest, NoCellsWritesZeros) {
  EXPECT_EQ(Limits({}, 0, 1), (std::vector<double>{0, 0}));
  const int dims[2] = {-3, 4};
  const int robust = 1;
  double limits[2] = {-7.25, -7.25};
  ColorLimits(dims, nullptr, &robust, limits);
  EXPECT_EQ(limits[0], 0);
}

}  // namespace
