// SPDX-License-Identifier: MIT
// Running sums of squares for a dimension that has not merged yet, with a
// rigorous bound on how far they may lie from the exact sums, so that a
// pass can be decided without recomputing the dimension's distances when
// the bound proves that none of them can win it.
//
// Terms. For a pair of items (p, q) of the recomputing dimension, S is the
// exact real sum, over the other dimension's active positions i, of
// (x_ip - x_iq)^2, where x are the doubles stored in the data matrix now.
// The literal computation of the pair's distance forms
//   s = 0;  s = fl(s + fl(fl(x_ip - x_iq)^2))  for each active i ascending;
//   d = fl(sqrt(s)).
// The running sum R is an approximation of S with |R - S| <= E, one bound E
// for all pairs of the dimension.
//
// Error model (round to nearest, u = 2^-53, gradual underflow): a sum or
// difference is (exact)(1 + e) with |e| <= u, and exact when the result is
// subnormal; a product is (exact)(1 + e) + h with |e| <= u, |h| <= 2^-1075;
// eta = 2^-1074 bounds |h| with room. Let L be the number of terms.
//
// (1) The literal sum. Each term fl(fl(x - y)^2) >= (x - y)^2 (1 - u)^3 -
// eta/2 and is >= 0, and each of the L additions loses at most a factor
// (1 - u) on the terms already summed, so
//     s >= (1 - u)^(L + 3) S - L eta >= (1 - (L + 3) u) S - L eta,
// and in the same way s <= (1 + 1.01 (L + 3) u) S + L eta while (L + 3) u
// <= 0.01. An overflow to +infinity only makes s larger.
//
// (2) A proof that d >= tau for a representable tau > 0. sqrt is correctly
// rounded and monotone, so d >= tau as soon as s >= tau^2. By (1) it is
// enough that (1 - (L + 3) u)(R - E) - L eta >= tau^2, that is
//     R >= E + (tau^2 + L eta) / (1 - (L + 3) u).
// With q = fl(tau * tau) we have tau^2 <= (q + eta) / (1 - u), and
// 1 / ((1 - u)(1 - (L + 3) u)) <= 1 + 2 (L + 4) u while (L + 4) u <= 1/2,
// so K = E + (q + (L + 1) eta)(1 + 2 (L + 4) u) suffices. It is evaluated
// in round to nearest with the factor 1 + 4 (L + 8) u and a final factor
// 1 + 8 u, which cover the five roundings of the evaluation (each at most a
// factor 1 - u on non-negative values). If q overflows there is no proof.
// A strict proof d > t uses tau = the double after t; t <= 0 (and t < 0
// for a strict proof) needs no sum at all: d is never below +0 unless NaN.
//
// (3) Reset. When the exact sums s are taken as R, (1) gives |R - S| <=
// 1.01 (L + 3) u S + L eta with S <= 1.02 (s + L eta), so E = 4 (L + 4) u
// (max s + (L + 1) eta) + (L + 1) eta, with a final factor 1 + 8 u for its
// own roundings, bounds every pair.
//
// (4) Update. When the other dimension merges a into b, coordinate a leaves
// and coordinate b changes, and each pair's R becomes
//     R' = fl(fl(fl(R - t_a) - t_b) + t_n)
// with t = fl(fl(x_p - x_q)^2) of the leaving, the old and the new values.
// Each t lies within 3.1 u t + 2 eta of its exact square, and the three
// additions err by at most u (1 + u)^2 times the sum of the magnitudes of
// their results, each at most M = |R| + t_a + t_b + t_n. So |R' - S'| <=
// |R - S| + 6.2 u M + 6 eta. M is evaluated as fl(fl(fl(|R| + t_a) + t_b)
// + t_n) >= M (1 - u)^3, so E' = E + 8 u max M + 8 eta over all pairs, with
// the final factor 1 + 8 u, keeps |R' - S'| <= E'.
//
// A running sum that is NaN or infinite says nothing (and stays so, since
// NaN and infinity never leave a sum by subtraction); such pairs are always
// recomputed exactly, and they are kept out of the maximum that feeds E.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_RECOMPUTE_BOUND_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_RECOMPUTE_BOUND_H_

#include <cstddef>

#include "agglomerative/internal/simd/running_sums.h"

namespace heatclust {

struct RunningSums {
  double error = 0.0;     // E, for every finite running sum
  double smallest = 0.0;  // the smallest finite running sum
  std::size_t nonfinite = 0;
};

// K of (2): a finite running sum R >= K proves that the literal distance of
// its pair is >= t (strict: > t). -infinity when every non-NaN distance
// passes; +infinity when nothing can be proved.
double ProofThreshold(double t, bool strict, int terms, double error);

// E of (3) for running sums set to exact sums whose largest finite one is
// largest_sum, each of at most `terms` terms.
double ResetError(double largest_sum, int terms);

// Replaces each entry of the condensed triangle of k items by its updated
// running sum (4) and refreshes `state`. leaving[p], before[p] and after[p]
// are item p's values at the coordinate that leaves and at the one that
// changes, before and after the change.
void UpdateRunningSums(double* sums, int k, const double* leaving, const double* before,
                       const double* after, RunningSums& state);

// UpdateRunningSums in parts, for threads: UpdateRunningRows on disjoint
// ranges of rows [begin, end) that together cover every row (`sums` where
// row begin starts, the rows stored one after another), each folding
// into an aggregate that starts as simd::kNoSums, then FinishRunningUpdate
// once on the aggregates folded together.
void UpdateRunningRows(double* sums, int k, int begin, int end, const double* leaving,
                       const double* before, const double* after, simd::RowAggregate& agg);
void FinishRunningUpdate(const simd::RowAggregate& agg, RunningSums& state);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_RECOMPUTE_BOUND_H_
