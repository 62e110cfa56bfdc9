// SPDX-License-Identifier: MIT
#include "agglomerative/internal/simd/running_sums.h"

#include "agglomerative/internal/simd/cpu_features.h"

namespace heatclust::simd {

// Picks the vector or the portable update on every call. Both rewrite sums in place and read agg
// before folding into it, so the caller must initialise it, for instance from kNoSums.
void UpdateRunningRow(double leaving, double before, double after, const double* leavings,
                      const double* befores, const double* afters, double* sums, int count,
                      RowAggregate& agg) {
  if (HasAvx2()) {
    UpdateRunningRowAvx2(leaving, before, after, leavings, befores, afters, sums, count, agg);
  } else {
    UpdateRunningRowPortable(leaving, before, after, leavings, befores, afters, sums, count, agg);
  }
}

}  // namespace heatclust::simd
