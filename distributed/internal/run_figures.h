// SPDX-License-Identifier: MIT
// What a rank measures of its own part of a clustering on ranks, for the
// benchmark and the docs (distributed_hclust.h, distributed_agl.h).
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_RUN_FIGURES_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_RUN_FIGURES_H_

#include <cstdint>

namespace heatclust::distributed {

// What a rank measured of its own run (for the benchmark and the docs).
struct RunFigures {
  // Measuring its rows: before the merge loop (one dimension), or its full
  // recomputations within it (two-way).
  double distance_seconds = 0;
  double merge_seconds = 0;     // the merge loop, of which
  double reduce_seconds = 0;    // the reductions of the closest pair (waits included)
  double exchange_seconds = 0;  // the exchanges of row a and their layout
  std::int64_t row_bytes = 0;   // row a entries this rank received over the run
  std::int64_t merges = 0;
  std::int64_t triangle_bytes = 0;  // this rank's share of the triangle
};

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_RUN_FIGURES_H_
