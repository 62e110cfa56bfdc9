// SPDX-License-Identifier: MIT
#include <cmath>

#include "agglomerative/internal/simd/running_sums.h"

namespace heatclust::simd {

// Rewrites the sums one by one and folds each into agg. It also finishes the tail of the vector
// path, so the order of operations must stay the same in both.
void UpdateRunningRowPortable(double leaving, double before, double after, const double* leavings,
                              const double* befores, const double* afters, double* sums, int count,
                              RowAggregate& agg) {
  for (int i = 0; i < count; ++i) {
    const double dl = leaving - leavings[i];
    const double db = before - befores[i];
    const double dn = after - afters[i];
    const double tl = dl * dl;
    const double tb = db * db;
    const double tn = dn * dn;
    const double old = sums[i];
    const double updated = ((old - tl) - tb) + tn;
    sums[i] = updated;
    if (std::isfinite(updated)) {
      // With old 10, tl 4, tb 1 and tn 9, updated is 14 but magnitude 24, as subtracted terms
      // count too.
      const double magnitude = ((std::fabs(old) + tl) + tb) + tn;
      agg.largest = magnitude > agg.largest ? magnitude : agg.largest;
      agg.smallest = updated < agg.smallest ? updated : agg.smallest;
    } else {
      ++agg.nonfinite;
    }
  }
}

}  // namespace heatclust::simd
