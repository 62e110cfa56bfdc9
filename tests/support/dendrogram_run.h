// SPDX-License-Identifier: MIT
// Runs a dendrogram entry on a merge history, with output buffers of
// exactly the documented sizes (so AddressSanitizer sees any overrun), and
// splits an agglomeration's merges into the histories of its dimensions.
#ifndef HEATCLUST_TESTS_SUPPORT_DENDROGRAM_RUN_H_
#define HEATCLUST_TESTS_SUPPORT_DENDROGRAM_RUN_H_

#include <array>
#include <cmath>
#include <vector>

#include "interface/heatclust.h"
#include "support/agl_result.h"

namespace heatclust::testing {

using DendrogramEntry = void (*)(const int*, const double*, const double*, const int*,
                                 const double*, double*, double*);

struct History {
  int m;
  std::vector<double> merge;  // m x 2, column-major
  std::vector<double> heights;
  std::vector<int> order;
};

// Builds a history from its merge rows (first, second).
inline History MakeHistory(const std::vector<std::array<double, 2>>& rows,
                           std::vector<double> heights, std::vector<int> order) {
  History h{static_cast<int>(rows.size()), std::vector<double>(2 * rows.size()), std::move(heights),
            std::move(order)};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    h.merge[i] = rows[i][0];
    h.merge[i + rows.size()] = rows[i][1];
  }
  return h;
}

// Leaf slot k holds leaf k + 1.
inline std::vector<int> IdentityOrder(int n) {
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k + 1;
  return order;
}

struct Drawing {
  int m;
  std::vector<double> lines;   // m x 16, column-major
  std::vector<double> limits;  // m + 1

  std::array<double, 16> Record(int row) const {
    std::array<double, 16> record{};
    for (int c = 0; c < 16; ++c) {
      record[static_cast<std::size_t>(c)] = lines[static_cast<std::size_t>(row + c * m)];
    }
    return record;
  }
  std::array<double, 3> Rgb(int row) const {
    const std::array<double, 16> r = Record(row);
    return {r[12], r[13], r[14]};
  }
};

// The output buffers start as a value no call writes, so that a test can
// tell what was written.
constexpr double kUnwritten = -7.25;

inline Drawing Draw(DendrogramEntry entry, const History& h, double cut) {
  Drawing d{h.m, std::vector<double>(static_cast<std::size_t>(16 * h.m), kUnwritten),
            std::vector<double>(static_cast<std::size_t>(h.m + 1), kUnwritten)};
  entry(&h.m, h.merge.data(), h.heights.data(), h.order.data(), &cut, d.lines.data(),
        d.limits.data());
  return d;
}

// The merges of one dimension (0 rows, 1 columns) of an agglomeration, in
// order, with their heights and the dimension's leaf order.
inline History SplitHistory(const AglResult& r, int dimension) {
  std::vector<std::array<double, 2>> rows;
  std::vector<double> heights;
  for (int t = 0; t < r.merges(); ++t) {
    if (r.dimension[static_cast<std::size_t>(t)] != dimension) continue;
    rows.push_back({static_cast<double>(r.first(t)), static_cast<double>(r.second(t))});
    heights.push_back(r.height[static_cast<std::size_t>(t)]);
  }
  return MakeHistory(rows, std::move(heights), dimension == 0 ? r.row_order : r.col_order);
}

inline bool AllFinite(const std::vector<double>& values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

inline int CountFlags(const std::vector<double>& limits) {
  int count = 0;
  for (const double v : limits) count += v == 1.0 ? 1 : 0;
  return count;
}

// What a complete run leaves: every record written, with alpha 1.0, and
// only 0.0 and 1.0 in the cluster limits.
inline void ExpectWellFormed(const Drawing& d) {
  for (int row = 0; row < d.m; ++row) {
    const std::array<double, 16> r = d.Record(row);
    for (const double v : r) EXPECT_NE(v, kUnwritten) << "record " << row;
    EXPECT_EQ(r[15], 1.0) << "record " << row;
  }
  for (const double v : d.limits) EXPECT_TRUE(v == 0.0 || v == 1.0) << v;
}

}  // namespace heatclust::testing

#endif  // HEATCLUST_TESTS_SUPPORT_DENDROGRAM_RUN_H_
