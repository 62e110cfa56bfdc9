// SPDX-License-Identifier: MIT
// The loop nest shared by every path of the pair-sum kernel. Pairs are
// visited in tiles of partners q, so that the tile's coordinates stay in
// the core's cache while all earlier positions p stream past them; for
// each p the path's row function adds its sums to a run of partners.
//
// The tile width, the lanes of a path and the row ranges of threads only
// decide which pairs share a pass over memory; each pair's terms are still
// added one coordinate at a time in the given order, so no bit of a sum
// depends on them and they may be tuned freely.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_PAIR_SUMS_TILING_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_PAIR_SUMS_TILING_H_

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/simd/pair_sums.h"

namespace heatclust::simd {

// RowSums(xp, coord, count, q_begin, q_end, out, fresh): for q in [q_begin,
// q_end) adds item p's pair sum with q, p's coordinates being xp[0 .. count -
// 1], to out[q - q_begin], or to zero in place of it when fresh (so a first
// block of coordinates need not read sums that were only cleared). Every
// pair is visited once per call.
template <class RowSums>
void ForEachPairTile(const double* const* coord, int count, int k, PairRows rows, double* sums,
                     RowSums row_sums, bool fresh) {
  assert(count <= kMaxCoordinates && 0 <= rows.begin && rows.begin <= rows.end && rows.end <= k);
  if (count <= 0 || k < 2) return;
  // About 256 KiB of partner coordinates per tile.
  const int tile = std::max(16, 32768 / count);
  double xp[kMaxCoordinates];
  const std::size_t base = CondensedTriangle::RowStart(k, rows.begin);
  for (int q0 = std::max(1, rows.begin + 1); q0 < k; q0 += tile) {
    const int q1 = std::min(k, q0 + std::min(tile, k));
    const int p_end = std::min(rows.end, q1 - 1);
    for (int p = rows.begin; p < p_end; ++p) {
      const int begin = std::max(p + 1, q0);
      double* out = sums + (CondensedTriangle::RowStart(k, p) - base) +
                    static_cast<std::size_t>(begin - p - 1);
      for (int j = 0; j < count; ++j) xp[j] = coord[j][p];
      row_sums(xp, coord, count, begin, q1, out, fresh);
    }
  }
}

// The same visit with rows p and p + 1 handed over together wherever both
// start at the tile's first partner, so that a path can load each partner's
// coordinates once for two rows: RowPairSums(xp, xr, coord, count, q_begin,
// q_end, out_p, out_r, fresh) does RowSums's work for both rows, xr and
// out_r belonging to p + 1.
template <class RowSums, class RowPairSums>
void ForEachPairTileByTwoRows(const double* const* coord, int count, int k, PairRows rows,
                              double* sums, RowSums row_sums, RowPairSums row_pair_sums,
                              bool fresh) {
  assert(count <= kMaxCoordinates && 0 <= rows.begin && rows.begin <= rows.end && rows.end <= k);
  if (count <= 0 || k < 2) return;
  const int tile = std::max(16, 32768 / count);
  double xp[kMaxCoordinates];
  double xr[kMaxCoordinates];
  const std::size_t base = CondensedTriangle::RowStart(k, rows.begin);
  const auto row_start = [k, base](int p) { return CondensedTriangle::RowStart(k, p) - base; };
  for (int q0 = std::max(1, rows.begin + 1); q0 < k; q0 += tile) {
    const int q1 = std::min(k, q0 + std::min(tile, k));
    const int p_end = std::min(rows.end, q1 - 1);
    int p = rows.begin;
    for (; p + 2 <= q0 && p + 2 <= p_end; p += 2) {
      double* out_p = sums + row_start(p) + static_cast<std::size_t>(q0 - p - 1);
      double* out_r = sums + row_start(p + 1) + static_cast<std::size_t>(q0 - p - 2);
      for (int j = 0; j < count; ++j) {
        xp[j] = coord[j][p];
        xr[j] = coord[j][p + 1];
      }
      row_pair_sums(xp, xr, coord, count, q0, q1, out_p, out_r, fresh);
    }
    for (; p < p_end; ++p) {
      const int begin = std::max(p + 1, q0);
      double* out = sums + row_start(p) + static_cast<std::size_t>(begin - p - 1);
      for (int j = 0; j < count; ++j) xp[j] = coord[j][p];
      row_sums(xp, coord, count, begin, q1, out, fresh);
    }
  }
}

}  // namespace heatclust::simd

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_PAIR_SUMS_TILING_H_
