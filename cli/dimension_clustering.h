// One dimension of a table clustered on its own, through RowDistances,
// ClusterDistances and OptimalLeafOrder, as R's dist and hclust do it.
#ifndef HEATCLUST_CLI_DIMENSION_CLUSTERING_H_
#define HEATCLUST_CLI_DIMENSION_CLUSTERING_H_

#include <vector>

#include "cli/clustering.h"
#include "cli/options.h"
#include "cli/table.h"

namespace heatclust::cli {

// Whether `order` holds each of 1..size once: the entries leave their
// outputs as they were when their working memory cannot be had.
bool IsPermutation(const std::vector<int>& order);

// The table's columns as the rows of a column-major matrix.
std::vector<double> Transposed(const Table& table);

// The condensed dissimilarities between the rows of `table` (`rows`) or its
// columns: read from the dimension's file, or measured by its metric with
// missing values skipped pair by pair.
std::vector<double> DimensionDistances(const Table& table, bool rows, const DimensionOptions& d,
                                       int threads);

// The tree of one dimension from its dissimilarities, which it uses as
// working memory; leaves `order` in the tree's own leaf order. Throws
// InputError when a merge has no finite height (items with no defined
// dissimilarity to the rest).
void ClusterDimension(Hierarchy& h, std::vector<double>& distances, const Options& options,
                      const char* what);

// Takes a dimension's merge ((n - 1) x 2) and heights into `h`, whose order
// is set; throws ClusterDimension's InputError for merges with no finite height.
void TakeTree(Hierarchy& h, const std::vector<int>& merge, const std::vector<double>& height,
              const char* what);

// Replaces the tree's leaf order by the optimal one for `distances`.
void OrderOptimally(Hierarchy& h, const std::vector<double>& distances);

// A dimension kept in input order: no merges, one cluster.
void KeepInputOrder(Hierarchy& h);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_DIMENSION_CLUSTERING_H_
