// SPDX-License-Identifier: MIT
// The passes of the fast agglomeration over a whole triangle, shared out
// among the team by rows of about equal pair counts. Every value is
// computed by the same code in the same order whichever member computes
// it, and the reductions keep the serial scan's tie rule, so the results
// do not depend on the team's size.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_PASSES_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_PASSES_H_

#include <cstddef>

#include "agglomerative/internal/agl_state.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/simd/pair_sums.h"

namespace heatclust {

// A full recomputation of a dimension that has not merged: the exact sums
// of squares of every pair over the other dimension's active positions (in
// the literal order of summation), the pair a literal scan of sqrt(sum)
// would pick, and fresh running sums.
ClosestPair Recompute(Dimension& dim, const Dimension& other, Matrix& x, Workers& workers);

// Gathers block `start` of the active coordinates (x.index) as arrays of
// dim.count values in x.coord: the data's columns for row items, a
// transposed block of rows (shared out) for column items.
void GatherBlock(Dimension& dim, Matrix& x, int start, int block, Workers& workers);

// The largest and smallest finite sums of `total` sums and the count of
// the others, shared out.
simd::RowAggregate SumsAggregate(const double* sums, std::size_t total, Workers& workers);

// The first pair, in scan order, of rows `rows` of a triangle of k
// positions holding sums of squares (stored one after another from `sums`,
// row rows.begin first) whose root equals sqrt(smallest), smallest being
// the least sum of the whole triangle: the pair a literal scan of the
// distances picks, when it lies in those rows (first -1 when it does not).
ClosestPair FirstPairAtRoot(const double* sums, int k, simd::PairRows rows, double smallest);

// Whether the recomputing `dim` may have a pair at t or below (below only
// unless `wins_ties`): true when more than `limit` of its running sums lie
// below `proof` (or are not finite), or when one of those pairs' exact
// distance qualifies. Shared out by rows, each part stopping once any part
// has decided: the answer is the same whichever pairs were measured first.
bool AnyPairMayWin(const Dimension& dim, const Dimension& other, const Matrix& x, double t,
                   bool wins_ties, double proof, std::size_t limit, Workers& workers);

// From sums to distances and nearest partners, for the merge that ends the
// recompute stage.
void EnterUpdateStage(Dimension& dim, Workers& workers);

// ScanRowMinimum of position p's whole row of a triangle, shared out when
// the row is long (used by the one-dimension clustering too). Given the
// active list (next[q]: the active position after q; `active` of them),
// a row of few active positions is walked by them alone, on the caller.
RowMinimum RescanRow(const CondensedTriangle& d, int p, Workers& workers, const int* next = nullptr,
                     int active = 0);

// The running sums of recomputing `dim` after the other dimension merged;
// dim.running holds the item values at the coordinates concerned.
void UpdateRunningSums(Dimension& dim, Workers& workers);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_PASSES_H_
