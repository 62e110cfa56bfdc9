// SPDX-License-Identifier: MIT
// Time of one two-way agglomeration call, fast and literal, on random
// normal matrices (fixed seed). Arguments: rows, columns, method code,
// all-zero rows, threads (the fast one only).
// The literal reference is registered only at sizes it finishes quickly;
// bench/compare_peers.py extrapolates it to the larger shapes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "agglomerative/internal/agl_fast.h"
#include "agglomerative/internal/agl_literal.h"
#include "agglomerative/internal/linkage.h"

namespace {

// The library's own codes, in the order the speed tables list them.
constexpr heatclust::LinkageMethod kMethods[] = {heatclust::kAverage, heatclust::kComplete,
                                                 heatclust::kSingle, heatclust::kCentroid,
                                                 heatclust::kWard};

// The matrix is column-major: entry (r, c) sits at r + c * n, so with n = 3, row 1 of column 2 is
// x[7]. A zero row takes no draw from the generator, so changing zero_rows also changes which
// values the other rows get.
std::vector<double> NormalMatrix(int n, int m, int zero_rows) {
  std::mt19937_64 gen(12345);
  std::normal_distribution<double> normal;
  std::vector<double> x(static_cast<size_t>(n) * m);
  for (int c = 0; c < m; ++c) {
    for (int r = 0; r < n; ++r)
      x[r + static_cast<size_t>(c) * n] = r < zero_rows ? 0.0 : normal(gen);
  }
  return x;
}

// Both branches on kLiteral are compiled in each instantiation, so the two calls must stay valid
// for either value.
template <bool kLiteral>
void BM_Agl(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  const int method = static_cast<int>(state.range(2));
  const int zero_rows = static_cast<int>(state.range(3));
  heatclust::AglOptions options;
  options.threads = kLiteral ? 1 : static_cast<int>(state.range(4));
  const std::vector<double> original = NormalMatrix(n, m, zero_rows);
  // Joining n rows into one cluster takes n - 1 merges and m columns m - 1: a 1000 by 50 matrix
  // gives 1048, and merge holds two ints for each.
  const int total = n + m - 2;
  std::vector<int> dimension(total), merge(2 * static_cast<size_t>(total)), rows(n), cols(m);
  std::vector<double> height(total);
  for (auto _ : state) {
    // Each iteration gets a fresh copy, since the call takes the matrix by mutable pointer; the
    // pause keeps the copying out of the measured time.
    state.PauseTiming();
    std::vector<double> data = original;
    state.ResumeTiming();
    if (kLiteral) {
      heatclust::AglLiteral(dimension.data(), method, merge.data(), height.data(), nullptr, n, m,
                            rows.data(), cols.data(), data.data());
    } else {
      heatclust::AglFast(dimension.data(), method, merge.data(), height.data(), nullptr, n, m,
                         rows.data(), cols.data(), data.data(), options);
    }
    benchmark::DoNotOptimize(height.data());
  }
}

void FastShapes(benchmark::internal::Benchmark* b) {
  for (int threads : {1, 8}) {
    for (int method : kMethods) {
      b->Args({1000, 50, method, 0, threads});
      b->Args({5000, 50, method, 0, threads});
      // Same shape as the line before but with 2000 identical rows, so the two times can be
      // compared directly.
      b->Args({5000, 50, method, 2000, threads});
      b->Args({10000, 50, method, 0, threads});
      b->Args({20000, 20, method, 0, threads});
      b->Args({2000, 2000, method, 0, threads});
    }
  }
}

// The last argument stays 1 to match the five argument names; the literal run never reads it.
void LiteralShapes(benchmark::internal::Benchmark* b) {
  for (int method : kMethods) {
    for (int n : {500, 1000, 2000}) b->Args({n, 50, method, 0, 1});
    for (int k : {200, 400, 800}) b->Args({k, k, method, 0, 1});
  }
}

// One iteration is fixed because a single call on the larger shapes is long; otherwise the library
// would choose the count itself.
BENCHMARK_TEMPLATE(BM_Agl, false)
    ->Name("AglFast")
    ->ArgNames({"n", "m", "method", "zero_rows", "threads"})
    ->Apply(FastShapes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(BM_Agl, true)
    ->Name("AglLiteral")
    ->ArgNames({"n", "m", "method", "zero_rows", "threads"})
    ->Apply(LiteralShapes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
