// SPDX-License-Identifier: MIT
// The pair-sum kernel in plain loops, for any processor.
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/simd/pair_sums_tiling.h"

namespace heatclust::simd {
namespace {

// Each partner's sum is carried in a local through all the coordinates of the call and written
// back once. Both entry points pass this function to ForEachPairTile and differ only in the fresh
// flag.
void PortableRow(const double* xp, const double* const* coord, int count, int begin, int end,
                 double* out, bool fresh) {
  for (int q = begin; q < end; ++q) {
    // A fresh call never reads out, so whatever it held before, even a NaN, has no effect.
    double s = fresh ? 0.0 : out[q - begin];
    for (int j = 0; j < count; ++j) {
      const double diff = xp[j] - coord[j][q];
      s += diff * diff;
    }
    out[q - begin] = s;
  }
}

}  // namespace

void AccumulatePairSumsPortable(const double* const* coord, int count, int k, PairRows rows,
                                double* sums) {
  ForEachPairTile(coord, count, k, rows, sums, PortableRow, false);
}

void StorePairSumsPortable(const double* const* coord, int count, int k, PairRows rows,
                           double* sums) {
  ForEachPairTile(coord, count, k, rows, sums, PortableRow, true);
}

}  // namespace heatclust::simd
