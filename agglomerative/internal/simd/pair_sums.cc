// SPDX-License-Identifier: MIT
#include "agglomerative/internal/simd/pair_sums.h"

#include "agglomerative/internal/simd/cpu_features.h"

namespace heatclust::simd {

void AccumulatePairSums(const double* const* coord, int count, int k, PairRows rows, double* sums) {
  // Asked on every call rather than cached: the library keeps no state,
  // and the query is a load of a word the runtime filled at start-up.
  if (HasAvx2()) {
    AccumulatePairSumsAvx2(coord, count, k, rows, sums);
  } else {
    AccumulatePairSumsPortable(coord, count, k, rows, sums);
  }
}

void StorePairSums(const double* const* coord, int count, int k, PairRows rows, double* sums) {
  if (HasAvx2()) {
    StorePairSumsAvx2(coord, count, k, rows, sums);
  } else {
    StorePairSumsPortable(coord, count, k, rows, sums);
  }
}

}  // namespace heatclust::simd
