// Dissimilarities between the rows of a column-major matrix, into a
// condensed array (pair (i, j), i < j, at scipy's pdist position).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_

namespace heatclust {

// r >= 2 rows, c >= 0 columns, a metric code of pair_metrics.h. All working
// memory is obtained before the first write to `out`. Every distance is
// computed by the same code whichever thread computes it.
void RowDistances(int r, int c, const double* data, int metric, double* out, int threads);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_ROW_DISTANCES_H_
