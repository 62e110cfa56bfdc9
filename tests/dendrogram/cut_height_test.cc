// SPDX-License-Identifier: MIT
// CutHeight on the table of cut cases shared with the Python and R packages
// and the page, each cut checked by drawing it: the dendrogram entries must
// then show the case's number of clusters.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "interface/heatclust.h"

namespace {

constexpr double kUnwritten = -7.25;

// A chain: merge 1 joins leaves 1 and 2, merge t joins merge t - 1 and leaf
// t + 1, so the partition after t merges has n - t clusters whatever the
// heights.
int FlagsAtCut(const std::vector<double>& height, double cut) {
  const int m = static_cast<int>(height.size());
  std::vector<double> merge(2 * height.size());
  for (int t = 0; t < m; ++t) {
    merge[t] = t == 0 ? -1 : t;
    merge[m + t] = -(t + 2);
  }
  std::vector<int> order(height.size() + 1);
  for (int i = 0; i <= m; ++i) order[i] = i + 1;
  std::vector<double> lines(16 * height.size());
  std::vector<double> limits(height.size() + 1);
  ProcessColDendrogram(&m, merge.data(), height.data(), order.data(), &cut, lines.data(),
                       limits.data());
  int flags = 0;
  for (const double flag : limits) flags += flag == 1.0;
  return flags;
}

TEST(CutHeightTest, SharedTableOfCases) {
  std::ifstream file(std::string(HEATCLUST_TEST_DATA) + "/cut_cases.json");
  ASSERT_TRUE(file) << "cannot open the cut cases";
  const nlohmann::json table = nlohmann::json::parse(file);
  ASSERT_FALSE(table["cases"].empty());
  for (const auto& c : table["cases"]) {
    const auto height = c["height"].get<std::vector<double>>();
    const int m = static_cast<int>(height.size());
    const int k = c["k"].get<int>();
    double cut = kUnwritten;
    CutHeight(&m, height.data(), &k, &cut);
    const std::string name = c["name"].get<std::string>();
    EXPECT_EQ(cut, c["cut"].get<double>()) << name;
    EXPECT_EQ(FlagsAtCut(height, cut), c["clusters"].get<int>()) << name;
  }
}

// Every k of random trees, with and without inversions: wherever some
// height leaves exactly k clusters the cut does, compared as the entries
// compare after dividing by the last height.
TEST(CutHeightTest, ExactWheneverTheHeightsAllowIt) {
  unsigned state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % 7;
  };
  for (int trial = 0; trial < 200; ++trial) {
    const int m = 1 + trial % 9;
    std::vector<double> height(static_cast<std::size_t>(m));
    double level = 0;
    for (double& h : height) {
      level += trial % 3 == 0 ? static_cast<double>(next()) - 2.0 : static_cast<double>(next());
      h = level * (trial % 5 == 0 ? 1e-300 : 0.37);
    }
    for (int k = 1; k <= m + 1; ++k) {
      double cut = kUnwritten;
      CutHeight(&m, height.data(), &k, &cut);
      ASSERT_NE(cut, kUnwritten);
      const int below = m - k + 1;
      const double last = height.back() > 0 ? height.back() : 1.0;
      double lower = -std::numeric_limits<double>::infinity();
      double upper = std::numeric_limits<double>::infinity();
      for (int t = 0; t < m; ++t) {
        (t < below ? lower : upper) =
            t < below ? std::max(lower, height[t] / last) : std::min(upper, height[t] / last);
      }
      if (!(lower < upper)) continue;
      EXPECT_EQ(FlagsAtCut(height, cut), k == 1 ? 0 : k) << trial << " k=" << k;
    }
  }
}

TEST(CutHeightTest, OutOfRangeWritesNothing) {
  const std::vector<double> height{1, 2};
  for (const auto& [m, k] : {std::pair{2, 0}, {2, 4}, {0, 1}, {-1, 1}, {2147483647, 1}}) {
    double cut = kUnwritten;
    CutHeight(&m, height.data(), &k, &cut);
    EXPECT_EQ(cut, kUnwritten) << m << " " << k;
  }
}

TEST(CutHeightTest, NonFiniteHeightsDrawnAsTheEntriesDrawThem) {
  // NaN is drawn at 0 and +infinity at the largest finite real.
  const std::vector<double> height{1, std::nan(""), std::numeric_limits<double>::infinity()};
  const int m = 3;
  for (int k = 1; k <= 4; ++k) {
    double cut = kUnwritten;
    CutHeight(&m, height.data(), &k, &cut);
    EXPECT_FALSE(std::isnan(cut)) << k;
  }
  int k = 2;
  double cut = kUnwritten;
  CutHeight(&m, height.data(), &k, &cut);
  EXPECT_EQ(FlagsAtCut(height, cut), 2);
}

}  // namespace
