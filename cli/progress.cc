#include "cli/progress.h"

#include <cstdio>

namespace heatclust::cli {

void Progress::Enable(bool quiet, int rows, int cols) {
  // Each of the n + m - 2 merges scans both distance matrices, so the work
  // grows as (n + m)(n^2 + m^2); about 2e8 of those steps take a second.
  const double n = rows;
  const double m = cols;
  const double steps = (n + m) * (n * n + m * m);
  enabled_ = !quiet && steps >= 2e8;
}

void Progress::Phase(const std::string& what) const {
  if (!enabled_) return;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  (void)std::fprintf(stderr, "heatclust: [%7.2f s] %s\n", elapsed.count(), what.c_str());
}

}  // namespace heatclust::cli
