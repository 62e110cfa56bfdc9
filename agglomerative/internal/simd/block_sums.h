// SPDX-License-Identifier: MIT
// The sums of RowDistances' clean pairs, eight at a time: one earlier row
// against a block of eight later rows stored interleaved (coordinate t of
// block row k at panel[8t + k]). Each lane adds its own pair's terms in
// ascending coordinate order with CleanStep's operations (multiply and add
// separate, no fused multiply-add), so a lane's sum has the bits of the
// pair summed alone. AVX2 is used where the processor has it (chosen at run
// time); the portable path gives the same bits.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_BLOCK_SUMS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_BLOCK_SUMS_H_

namespace heatclust::simd {

constexpr int kBlockRows = 8;

// sums[k] = the sum of pair (x, block row k) over len coordinates, for a
// metric code of pair_metrics.h, starting from `start`.
void BlockSums(int metric, const double* x, const double* panel, int len, double start,
               double* sums);

// The same sums by the portable path alone, whatever the processor has.
void PortableBlockSums(int metric, const double* x, const double* panel, int len, double start,
                       double* sums);

}  // namespace heatclust::simd

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_BLOCK_SUMS_H_
