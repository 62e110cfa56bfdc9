// SPDX-License-Identifier: MIT
// ClusterDistances on buffers of exactly their documented sizes, with
// arbitrary dissimilarities (NaN, infinities, negative values, the largest
// double, many ties) and method codes. Every output must equal the literal
// clustering's bit for bit, the merges must form a tree in R's member order
// and the leaf order must be a permutation. A team of 1, 2, 3 or 8 that
// shares out every update must give the same bits.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "agglomerative/internal/hclust.h"
#include "agglomerative/internal/hclust_literal.h"
#include "agglomerative/internal/leaf_order.h"
#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  const int n = in.Count(0, 42) - 1;
  const int method = in.Count(0, 9);
  const size_t k = static_cast<size_t>(n > 0 ? n : 0);
  const size_t merges = k > 0 ? k - 1 : 0;
  std::vector<double> dist(k * merges / 2);
  for (double& d : dist) d = in.Real();
  const std::vector<double> original = dist;
  std::vector<int> merge(2 * merges, -7), order(k, -7);
  std::vector<double> height(merges, -7.0);
  const int threads = in.Count(0, 3);
  ClusterDistances(&n, &method, dist.data(), merge.data(), height.data(), order.data(), &threads);
  if (n < 2 || method < 1 || method > 8) {
    Require(std::all_of(merge.begin(), merge.end(), [](int m) { return m == -7; }),
            "nothing is written without a clustering to make");
    return 0;
  }

  std::vector<int> literal_merge(2 * merges), literal_order(k);
  std::vector<double> literal_height(merges);
  heatclust::HclustLiteral(n, method, original.data(), literal_merge.data(), literal_height.data(),
                           literal_order.data());
  Require(merge == literal_merge, "merges equal the literal clustering's");
  Require(std::memcmp(height.data(), literal_height.data(), merges * 8) == 0,
          "heights equal the literal clustering's bit for bit");
  Require(order == literal_order, "the leaf order equals the literal clustering's");

  Require(heatclust::IsTree(n, merge.data()), "the merges form a tree");
  for (size_t r = 0; r < merges; ++r) {
    const int a = merge[r];
    const int b = merge[merges + r];
    const bool ordered = (a < 0) != (b < 0) ? a < 0 : (a < 0 ? a > b : a < b);
    Require(ordered, "members in R's order");
  }
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < k; ++i) Require(sorted[i] == static_cast<int>(i) + 1, "a permutation");

  // Below the entry, whose caps would leave these sizes one thread; fewer
  // positions than members included.
  static const int kTeams[] = {1, 2, 3, 8};
  heatclust::HclustOptions options;
  options.threads = kTeams[in.Count(0, 3)];
  options.parallel_from = 0;
  options.block_positions = in.Count(1, 8);
  std::vector<double> team_dist = original;
  std::vector<int> team_merge(2 * merges), team_order(k);
  std::vector<double> team_height(merges);
  heatclust::Hclust(n, method, team_dist.data(), team_merge.data(), team_height.data(),
                    team_order.data(), options);
  Require(team_merge == merge && team_order == order &&
              std::memcmp(team_height.data(), height.data(), merges * 8) == 0,
          "a team of threads gives the literal clustering's outputs bit for bit");
  return 0;
}
