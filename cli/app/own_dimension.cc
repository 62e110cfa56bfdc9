// SPDX-License-Identifier: MIT
#include "cli/clustering/own_dimension.h"

#include <vector>

#include "cli/clustering/dimension_clustering.h"
#include "interface/heatclust.h"

namespace heatclust::cli {

double StoredShare(const Options&) { return 1.0; }

void ClusterOnItsOwn(const Table& table, const Options& options, bool rows, Hierarchy& h) {
  const DimensionOptions& d = rows ? options.row : options.col;
  if (!d.tree) return KeepInputOrder(h);
  Distances distances = DimensionDistances(table, rows, d, options.threads);
  // The clustering consumes its array; the ordering needs it as it was.
  const Distances kept = options.optimal_order ? distances : Distances();
  ClusterDimension(h, distances, options, rows ? "rows" : "columns");
  if (options.optimal_order) OrderOptimally(h, kept);
}

void AgglomerateBothWays(const Options& options, const int* dims, double* data, int* dimension,
                         int* merge, double* height, double* distance, int* row_order,
                         int* col_order) {
  AglDistances(dimension, &options.method_code, merge, height, distance, dims, row_order, col_order,
               data, &options.threads);
}

}  // namespace heatclust::cli
