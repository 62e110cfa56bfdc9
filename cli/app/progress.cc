// SPDX-License-Identifier: MIT
#include "cli/app/progress.h"

#include <algorithm>
#include <cstdio>

namespace heatclust::cli {

void Progress::Enable(bool quiet, int rows, int cols, bool optimal_order) {
  // The library keeps each dimension's pairs and finds closest pairs
  // without scanning them all, so the time grows with the number of pairs,
  // n^2 + m^2, each costing about its distance's length (the other
  // dimension) plus a constant share of the merging. Measured: 20,000 x 20
  // takes about 9 s, 2,000 x 2,000 about 3 s; some 5e9 of these steps
  // take a second. Drawing and writing cost about 5e3 of them per cell.
  const double n = rows;
  const double m = cols;
  double steps = (n * n + m * m) * (std::min(n, m) + 100) + 5e3 * n * m;
  // The optimal leaf order is cubic at worst: 5,000 leaves took 49 s.
  if (optimal_order) steps += 2 * (n * n * n + m * m * m);
  enabled_ = !quiet && steps >= 5e9;
}

void Progress::Phase(const std::string& what) const {
  if (!enabled_) return;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  (void)std::fprintf(stderr, "heatclust: [%7.2f s] %s\n", elapsed.count(), what.c_str());
}

}  // namespace heatclust::cli
