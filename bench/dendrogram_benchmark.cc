// SPDX-License-Identifier: MIT
// Time of one dendrogram entry call on chain-shaped trees, growing on the
// first member or on the second (the row-clustering tree entry puts the
// leaf first, so its chains grow on the second), and on balanced trees.
// Arguments: merges, shape (0 chain on the first member, 1 chain on the
// second, 2 balanced).
#include <benchmark/benchmark.h>

#include <vector>

#include "interface/heatclust.h"

namespace {

struct Tree {
  std::vector<double> merge;  // m x 2, column-major
  std::vector<double> height;
  std::vector<int> order;
};

Tree MakeTree(int m, int shape) {
  Tree t{std::vector<double>(2 * static_cast<std::size_t>(m)),
         std::vector<double>(static_cast<std::size_t>(m)),
         std::vector<int>(static_cast<std::size_t>(m) + 1)};
  const auto row = [&](int r, double a, double b) {
    t.merge[static_cast<std::size_t>(r - 1)] = a;
    t.merge[static_cast<std::size_t>(m + r - 1)] = b;
    t.height[static_cast<std::size_t>(r - 1)] = r;
  };
  if (shape == 2) {
    // Pairs of leaves, then pairs of pairs, ...: a queue of the clusters left.
    std::vector<double> queue;
    for (int j = 1; j <= m + 1; ++j) queue.push_back(-j);
    std::size_t head = 0;
    for (int r = 1; r <= m; ++r, head += 2) {
      row(r, queue[head], queue[head + 1]);
      queue.push_back(r);
    }
  } else {
    for (int r = 1; r <= m; ++r) {
      const double grown = r == 1 ? -1.0 : r - 1.0;
      const double leaf = -(r + 1.0);
      if (shape == 0)
        row(r, grown, leaf);
      else
        row(r, leaf, grown);
    }
  }
  for (int k = 0; k <= m; ++k) t.order[static_cast<std::size_t>(k)] = k + 1;
  return t;
}

void BM_RowDendrogram(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const Tree tree = MakeTree(m, static_cast<int>(state.range(1)));
  std::vector<double> lines(16 * static_cast<std::size_t>(m)),
      limits(static_cast<std::size_t>(m) + 1);
  const double cut = m / 2.0;
  for (auto _ : state) {
    ProcessRightSideDendrogram(&m, tree.merge.data(), tree.height.data(), tree.order.data(), &cut,
                               lines.data(), limits.data());
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetComplexityN(m);
}

BENCHMARK(BM_RowDendrogram)
    ->ArgsProduct({{25000, 100000, 400000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
