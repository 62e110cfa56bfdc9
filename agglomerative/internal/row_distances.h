// SPDX-License-Identifier: MIT
// Dissimilarities between the rows of a column-major matrix, into a
// condensed array (pair (i, j), i < j, at scipy's pdist position).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_

#include <vector>

#include "agglomerative/internal/condensed_triangle.h"

namespace heatclust {

// Rows per group of the work: a team member computes the pairs of one
// group's rows with every later row at a time.
constexpr int kRowsPerGroup = 16;

// The groups of r rows' pairs, the members RowDistances can keep busy.
inline int RowGroups(int r) { return r < 2 ? 0 : (r - 2) / kRowsPerGroup + 1; }

// r >= 2 rows, c >= 0 columns, a metric code of pair_metrics.h, on a team
// of `threads` (the caller's included). All working memory is obtained
// before the first write to `out`. Every distance is computed by the same
// code whichever member computes it.
void RowDistances(int r, int c, const double* data, int metric, double* out, int threads);

// Only the pairs (i, j), j > i, of the rows i of `runs` (ascending,
// disjoint), into `out` one run after another, as a CondensedTriangle of
// those runs stores them: the same bits as RowDistances gives them,
// whichever rows are asked for.
void RowDistancesOfRows(int r, int c, const double* data, int metric,
                        const std::vector<RowRun>& runs, double* out, int threads);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_
