// SPDX-License-Identifier: MIT
// The two-way agglomeration with the same results, bit for bit, as
// AglLiteral, in far less time and memory:
// - each dimension's distances live in a condensed upper triangle, on huge
//   pages where the system grants them (page_memory.h);
// - the closest pair of a dimension that has merged comes from per-position
//   nearest partners in a tournament tree (NearestPairs), not from a scan;
// - a dimension that has not merged yet keeps running sums of squares with
//   an error bound (recompute_bound.h) and recomputes its distances only
//   when the bound cannot prove that it loses the pass;
// - full recomputations run in vector lanes (simd/pair_sums.h), every
//   pair's terms added in ascending coordinate order as the literal does;
// - with a team of threads, the full passes (agl_passes.h) and the merge
//   updates of long dimensions (merge_update.h) are shared out, each value
//   still computed by the same code in the same order.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_FAST_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_FAST_H_

#include "agglomerative/internal/page_memory.h"
#include "agglomerative/internal/team_options.h"

namespace heatclust {

struct AglOptions : TeamOptions {
  // Where the triangles' mappings come from; null for the system's.
  const PageSource* pages = nullptr;
  // Memory kept between calls for both triangles; null for memory of the
  // call's own, released when it returns.
  PageRegion* memory = nullptr;
};

// The members an n x m call can keep busy (TeamSize's `useful`): one per
// 2^25 terms of its larger full distance pass (pairs times coordinates).
// Below that a helper's start and hand-offs cost more than its share of
// the work.
long long UsefulMembers(int n, int m);

// Arguments as AglLiteral's. All working memory is obtained before the
// first output is written, so an allocation failure leaves the outputs and
// the data untouched.
// distance, when not null, receives each merge's distance before the
// height rule.
void AglFast(int* dimension, int method, int* merge, double* height, double* distance, int n, int m,
             int* row_order, int* col_order, double* data, const AglOptions& options);

// The same on the calling thread alone.
void AglFast(int* dimension, int method, int* merge, double* height, double* distance, int n, int m,
             int* row_order, int* col_order, double* data);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_FAST_H_
