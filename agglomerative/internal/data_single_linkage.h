// SPDX-License-Identifier: MIT
// Single linkage of the rows of a matrix without their dissimilarities: a
// minimum spanning forest grown by Prim's algorithm over distances computed
// as the tree reaches each row, by RowDistances' own per-pair code.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_SINGLE_LINKAGE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_SINGLE_LINKAGE_H_

namespace heatclust {

// Rows a team member is given per pass at the least.
constexpr int kDataRowsPerMember = 4096;

// The n >= 2 rows of the column-major n x m matrix `data` (m >= 0) under a
// RowDistances metric, on a team of `threads`; merge, height and order as
// Hclust's single linkage writes them. Memory: O(n) beside the data (and a
// prepared copy of it for the coefficient metrics), all of it obtained
// before the first write.
void SingleLinkageFromData(int n, int m, const double* data, int metric, int* merge, double* height,
                           int* order, int threads);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_SINGLE_LINKAGE_H_
