// SPDX-License-Identifier: MIT
#include "cli/clustering/own_dimension.h"

#include <vector>

#include "cli/clustering/dimension_clustering.h"
#include "interface/heatclust.h"

namespace heatclust::cli {

// Clusters rows or columns in memory by handing the work to shared helpers and the library.
// ClusterOnItsOwn computes one dimension's distances, builds its tree from them and, when asked,
// reorders the leaves; AgglomerateBothWays passes a two-way run straight to AglDistances, which
// fills the caller's arrays. StoredShare gives 1.0 whatever the request.
double StoredShare(const ClusteringRequest&) { return 1.0; }

void ClusterOnItsOwn(const Table& table, const ClusteringRequest& request, bool rows,
                     Hierarchy& h) {
  const DimensionRequest& d = rows ? request.row : request.col;
  // Returns before any distance is computed, so a dimension without a tree costs no pairwise work.
  if (!d.tree) return KeepInputOrder(h);
  Distances distances = DimensionDistances(table, rows, d, request.threads);
  // The clustering consumes its array; the ordering needs it as it was.
  const Distances kept = request.optimal_order ? distances : Distances();
  ClusterDimension(h, distances, request, rows ? "rows" : "columns");
  if (request.optimal_order) OrderOptimally(h, kept);
}

void AgglomerateBothWays(const ClusteringRequest& request, const int* dims, double* data,
                         int* dimension, int* merge, double* height, double* distance,
                         int* row_order, int* col_order) {
  AglDistances(dimension, &request.method_code, merge, height, distance, dims, row_order, col_order,
               data, &request.threads);
}

}  // namespace heatclust::cli
