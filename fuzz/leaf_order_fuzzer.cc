// SPDX-License-Identifier: MIT
// OptimalLeafOrder on buffers of exactly their documented sizes, with merge
// matrices that are either whatever the bytes say (leaves out of range,
// repeated members, forward references) or a real tree from
// ClusterDistances, and arbitrary dissimilarities. A tree must get an order
// it allows (every merge's leaves side by side); anything else all zeros.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "agglomerative/internal/leaf_order.h"
#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

namespace {

// Whether every merge's leaves occupy neighbouring slots of `order`.
bool Allowed(const std::vector<int>& merge, const std::vector<int>& order) {
  const size_t n = order.size();
  const size_t merges = n - 1;
  std::vector<size_t> slot(n);
  for (size_t p = 0; p < n; ++p) slot[static_cast<size_t>(order[p] - 1)] = p;
  std::vector<size_t> low(n), high(n), count(n);  // per merge, 1-based
  const auto span = [&](int m, size_t& lo, size_t& hi, size_t& c) {
    if (m < 0) {
      lo = hi = slot[static_cast<size_t>(-m - 1)];
      c = 1;
    } else {
      lo = low[static_cast<size_t>(m)];
      hi = high[static_cast<size_t>(m)];
      c = count[static_cast<size_t>(m)];
    }
  };
  for (size_t r = 1; r <= merges; ++r) {
    size_t la, ha, ca, lb, hb, cb;
    span(merge[r - 1], la, ha, ca);
    span(merge[merges + r - 1], lb, hb, cb);
    if (r < n) {
      low[r] = std::min(la, lb);
      high[r] = std::max(ha, hb);
      count[r] = ca + cb;
      if (high[r] - low[r] + 1 != count[r]) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  const int n = in.Count(0, 26) - 1;
  const size_t k = static_cast<size_t>(n > 0 ? n : 0);
  const size_t merges = k > 0 ? k - 1 : 0;
  std::vector<double> dist(k * merges / 2);
  for (double& d : dist) d = in.Real();
  std::vector<int> merge(2 * merges);
  if (in.Byte() % 2 == 0 && n >= 2) {
    std::vector<double> work = dist;
    std::vector<double> height(merges);
    std::vector<int> tree_order(k);
    const int method = in.Count(1, 8);
    const int threads = 1;
    ClusterDistances(&n, &method, work.data(), merge.data(), height.data(), tree_order.data(),
                     &threads);
  } else {
    for (int& m : merge) m = in.Byte() % 8 == 0 ? in.Int32() : in.Count(0, 2 * n + 2) - n - 1;
  }
  std::vector<int> order(k, -7);
  OptimalLeafOrder(&n, merge.data(), dist.data(), order.data());
  if (n < 1) {
    return 0;
  }
  if (n >= 2 && !heatclust::IsTree(n, merge.data())) {
    Require(std::all_of(order.begin(), order.end(), [](int o) { return o == 0; }),
            "a merge that is not a tree gives zeros");
    return 0;
  }
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < k; ++i) Require(sorted[i] == static_cast<int>(i) + 1, "a permutation");
  if (n >= 2) Require(Allowed(merge, order), "an order the tree allows");
  return 0;
}
