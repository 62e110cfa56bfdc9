// SPDX-License-Identifier: MIT
#include "cli/own_dimension.h"

#include <vector>

#include "cli/dimension_clustering.h"

namespace heatclust::cli {

double ClusteringBytes(int rows, int cols, const Options& options) {
  const double n = rows;
  const double m = cols;
  const double squares = n * n + m * m;
  // Half of each square distance matrix, plus the matrix as read, the copy
  // the library overwrites (or transposes), and the scaled values.
  double bytes = 8.0 * (0.5 * squares + 3 * n * m);
  if (options.optimal_order) bytes += 8.0 * (0.5 + 2.25) * squares;
  return bytes;
}

void ClusterOnItsOwn(const Table& table, const Options& options, bool rows, Hierarchy& h) {
  const DimensionOptions& d = rows ? options.row : options.col;
  if (!d.tree) return KeepInputOrder(h);
  Distances distances = DimensionDistances(table, rows, d, options.threads);
  // The clustering consumes its array; the ordering needs it as it was.
  const Distances kept = options.optimal_order ? distances : Distances();
  ClusterDimension(h, distances, options, rows ? "rows" : "columns");
  if (options.optimal_order) OrderOptimally(h, kept);
}

}  // namespace heatclust::cli
