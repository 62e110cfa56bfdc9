// SPDX-License-Identifier: MIT
// One row of the running-sum update of recompute_bound.h: entries (p, q)
// for a run of partners q, with the aggregates the error bound needs. The
// lanes of the vector path are independent pairs; every entry is computed
// by the same expression as in the portable path.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_RUNNING_SUMS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_RUNNING_SUMS_H_

#include <cstddef>
#include <limits>

namespace heatclust::simd {

struct RowAggregate {
  double largest;   // largest magnitude among finite updated sums
  double smallest;  // smallest finite updated sum
  std::size_t nonfinite;
};

// The aggregate of no sums yet.
constexpr RowAggregate kNoSums{0.0, std::numeric_limits<double>::infinity(), 0};

// Folds the aggregate of other rows into `into`. Largest and smallest are a
// maximum and a minimum of non-NaN values and the count a sum, so rows may
// be aggregated in parts, in any order, with the same result.
inline void Fold(RowAggregate& into, const RowAggregate& part) {
  into.largest = part.largest > into.largest ? part.largest : into.largest;
  into.smallest = part.smallest < into.smallest ? part.smallest : into.smallest;
  into.nonfinite += part.nonfinite;
}

// For i < count: t_x = (x - xs[i])^2 for x in (leaving, before, after) and
// sums[i] = ((sums[i] - t_l) - t_b) + t_a, folding into `agg`.
void UpdateRunningRow(double leaving, double before, double after, const double* leavings,
                      const double* befores, const double* afters, double* sums, int count,
                      RowAggregate& agg);

void UpdateRunningRowPortable(double leaving, double before, double after, const double* leavings,
                              const double* befores, const double* afters, double* sums, int count,
                              RowAggregate& agg);
void UpdateRunningRowAvx2(double leaving, double before, double after, const double* leavings,
                          const double* befores, const double* afters, double* sums, int count,
                          RowAggregate& agg);

}  // namespace heatclust::simd

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_RUNNING_SUMS_H_
