// The two-way agglomeration with the same results, bit for bit, as
// AglLiteral, in far less time and memory:
// - each dimension's distances live in a condensed upper triangle;
// - the closest pair of a dimension that has merged comes from per-position
//   nearest partners in a tournament tree (NearestPairs), not from a scan;
// - a dimension that has not merged yet keeps running sums of squares with
//   an error bound (recompute_bound.h) and recomputes its distances only
//   when the bound cannot prove that it loses the pass;
// - full recomputations run in vector lanes (simd/pair_sums.h), every
//   pair's terms added in ascending coordinate order as the literal does.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_FAST_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_FAST_H_

namespace heatclust {

// Arguments as AglLiteral's. All working memory is obtained before the
// first output is written, so an allocation failure leaves the outputs and
// the data untouched.
// distance, when not null, receives each merge's distance before the
// height rule.
void AglFast(int* dimension, int method, int* merge, double* height, double* distance, int n, int m,
             int* row_order, int* col_order, double* data);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_FAST_H_
