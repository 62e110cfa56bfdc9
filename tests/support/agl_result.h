// SPDX-License-Identifier: MIT
// Runs an implementation of the two-way agglomeration on a copy of a matrix
// and checks that what it wrote is a complete pair of hierarchies.
#ifndef HEATCLUST_TESTS_SUPPORT_AGL_RESULT_H_
#define HEATCLUST_TESTS_SUPPORT_AGL_RESULT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "interface/heatclust.h"

namespace heatclust::testing {

struct AglResult {
  std::vector<int> dimension;
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<int> row_order;
  std::vector<int> col_order;
  std::vector<double> data;      // the matrix as the call left it
  std::vector<double> distance;  // empty unless the call reports distances

  int merges() const { return static_cast<int>(height.size()); }
  int first(int t) const { return merge[t]; }
  int second(int t) const { return merge[height.size() + t]; }
};

using AglFunction = void (*)(int*, const int*, int*, double*, const int*, int*, int*, double*);

inline AglResult RunAgl(AglFunction agl, int method, int n, int m, std::vector<double> data) {
  const int total = n + m - 2;
  AglResult r{std::vector<int>(total, -99),
              std::vector<int>(2 * total, -99),
              std::vector<double>(total, -99.0),
              std::vector<int>(n, -99),
              std::vector<int>(m, -99),
              std::move(data),
              {}};
  const int dims[2] = {n, m};
  agl(r.dimension.data(), &method, r.merge.data(), r.height.data(), dims, r.row_order.data(),
      r.col_order.data(), r.data.data());
  return r;
}

// The AglDistances shape: Agl's arguments with the distances after the
// heights and a thread count last.
using AglDistancesFunction = void (*)(int*, const int*, int*, double*, double*, const int*, int*,
                                      int*, double*, const int*);

inline AglResult RunAglDistances(AglDistancesFunction agl, int method, int n, int m,
                                 std::vector<double> data, int threads = 1) {
  const int total = n + m - 2;
  AglResult r{std::vector<int>(total, -99),      std::vector<int>(2 * total, -99),
              std::vector<double>(total, -99.0), std::vector<int>(n, -99),
              std::vector<int>(m, -99),          std::move(data),
              std::vector<double>(total, -99.0)};
  const int dims[2] = {n, m};
  agl(r.dimension.data(), &method, r.merge.data(), r.height.data(), r.distance.data(), dims,
      r.row_order.data(), r.col_order.data(), r.data.data(), &threads);
  return r;
}

inline AglResult RunAgl(int method, int n, int m, std::vector<double> data) {
  return RunAgl(&Agl, method, n, m, std::move(data));
}

// Every row and every column is merged exactly once, each dimension's
// merges refer only to its earlier merges with the lower position first,
// and both leaf orders are permutations.
inline void ExpectCompleteHierarchies(const AglResult& r, int n, int m) {
  ASSERT_EQ(r.merges(), n + m - 2);
  for (int dim = 0; dim < 2; ++dim) {
    const int k = dim == 0 ? n : m;
    std::vector<int> leaf_used(k + 1, 0);
    std::vector<int> cluster_used(k, 0);
    int made = 0;
    for (int t = 0; t < r.merges(); ++t) {
      ASSERT_TRUE(r.dimension[t] == 0 || r.dimension[t] == 1) << "merge " << t;
      if (r.dimension[t] != dim) continue;
      ++made;
      for (int member : {r.first(t), r.second(t)}) {
        if (member < 0) {
          ASSERT_LE(-member, k) << "merge " << t;
          ++leaf_used[-member];
        } else {
          ASSERT_GE(member, 1) << "merge " << t;
          ASSERT_LT(member, made) << "merge " << t << " uses a later cluster";
          ++cluster_used[member];
        }
      }
    }
    EXPECT_EQ(made, k - 1) << "dimension " << dim;
    // A dimension of one position makes no merge and so uses no leaf.
    for (int j = 1; j <= k && k > 1; ++j) {
      EXPECT_EQ(leaf_used[j], 1) << "dimension " << dim << " leaf " << j;
    }
    for (int c = 1; c < k - 1; ++c) EXPECT_EQ(cluster_used[c], 1) << "dimension " << dim;
    std::vector<int> order = dim == 0 ? r.row_order : r.col_order;
    std::sort(order.begin(), order.end());
    std::vector<int> expected(k);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(order, expected) << "dimension " << dim;
  }
}

// Bitwise equality, so that NaN equals NaN and 0.0 differs from -0.0.
inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace heatclust::testing

#endif  // HEATCLUST_TESTS_SUPPORT_AGL_RESULT_H_
