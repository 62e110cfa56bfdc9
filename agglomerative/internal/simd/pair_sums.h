// SPDX-License-Identifier: MIT
// Exact sums of squared differences for many pairs at once, the kernel of
// every full distance computation. Each pair's sum is built one coordinate
// at a time, in the order the coordinates are given, as
//   s = s + (x_p - x_q) * (x_p - x_q)
// so every path gives the same bits as the one-pair-at-a-time loop: the
// vector paths only place different pairs side by side in lanes.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_PAIR_SUMS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_PAIR_SUMS_H_

namespace heatclust::simd {

// The most coordinates one call takes; callers feed longer lists in blocks.
constexpr int kMaxCoordinates = 64;

// The rows p of the triangle a call fills, begin <= p < end: calls on
// disjoint row ranges touch disjoint sums, so threads can share a triangle.
struct PairRows {
  int begin;
  int end;
};

// For every pair p < q of k items with p in `rows`, adds coordinates coord[0] ... coord[count
// - 1] (each an array of k values, one per item) to sums, the rows
// `rows` of the condensed upper triangle of the k items (row p holds
// q = p + 1 ... k - 1), stored one after another from row rows.begin on:
// a whole triangle from its row rows.begin, or a process's own run of
// rows. count <= kMaxCoordinates.
void AccumulatePairSums(const double* const* coord, int count, int k, PairRows rows, double* sums);

// The same sums with the triangle taken as all zeros whatever it holds:
// the bits of clearing it and accumulating, without reading it, for the
// first block of a full computation. 1 <= count <= kMaxCoordinates.
void StorePairSums(const double* const* coord, int count, int k, PairRows rows, double* sums);

// The individual paths, for the tests that compare them.
void AccumulatePairSumsPortable(const double* const* coord, int count, int k, PairRows rows,
                                double* sums);
void AccumulatePairSumsAvx2(const double* const* coord, int count, int k, PairRows rows,
                            double* sums);
void StorePairSumsPortable(const double* const* coord, int count, int k, PairRows rows,
                           double* sums);
void StorePairSumsAvx2(const double* const* coord, int count, int k, PairRows rows, double* sums);

}  // namespace heatclust::simd

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SIMD_PAIR_SUMS_H_
