// SPDX-License-Identifier: MIT
// The clustering of a table through the library's public entries: each
// dimension on its own (RowDistances, ClusterDistances) or both at once
// (AglDistances, under --two-way), or a tree given in a file; the
// dendrograms cut at a height or into k clusters (CutHeight), and the
// cluster rectangles.
#ifndef HEATCLUST_CLI_CLUSTERING_CLUSTERING_H_
#define HEATCLUST_CLI_CLUSTERING_CLUSTERING_H_

#include <string>
#include <vector>

#include "cli/base/table.h"
#include "cli/clustering/clustering_request.h"

namespace heatclust::cli {

// One dimension's hierarchy, numbered as the library numbers it: -j the
// leaf j (1-based), r the dimension's r-th merge.
struct Hierarchy {
  int leaves = 0;
  std::vector<int> first;  // first member of each merge
  std::vector<int> second;
  // The tree's heights: R's on each dimension on its own; under --two-way
  // the running maximum of the merges' distances (or literal heights)
  // where the method cannot invert.
  std::vector<double> height;
  std::vector<int> order;      // 1-based leaf number at each leaf slot
  int requested_clusters = 0;  // 0 when cut by height
  double cut = 0;
  std::vector<double> lines;    // merges x 16, column-major, from the dendrogram entry
  std::vector<double> limits;   // one per leaf slot: 1.0 where a cluster begins
  std::vector<int> membership;  // per leaf (by leaf number - 1): its cluster, 1-based
  int clusters = 0;             // clusters at the cut, numbered along the leaf order
  bool from_data = false;       // clustered by ClusterData, no triangle stored

  // Also 0 for a dimension kept in input order (--no-row-tree).
  int merges() const { return static_cast<int>(first.size()); }
  bool has_tree() const { return !first.empty(); }
  // The first merge whose height is below an earlier one (an inversion,
  // as centroid linkage makes), or -1 when the heights never decrease.
  int FirstInversion() const;
  double line(int merge, int column) const {
    return lines[static_cast<std::size_t>(merge) +
                 static_cast<std::size_t>(column) * static_cast<std::size_t>(merges())];
  }
};

// One group of a dimension split by an annotation track, clustered on its own.
struct Block {
  std::string name;         // the group's value in the split track
  std::vector<int> leaves;  // the dimension's leaf number (1-based) of each of the block's leaves
  Hierarchy tree;           // numbered by the block's own leaves, cut on its own
  int first_slot = 0;       // where the block starts along the dimension's leaf order
  int first_cluster = 0;    // the clusters of the blocks before it
};

struct Clustering {
  // The two-way clustering's merges as the library made them, rows and
  // columns in one sequence; empty when each dimension is clustered on its
  // own.
  std::vector<int> dimension;
  std::vector<int> merge_first;
  std::vector<int> merge_second;
  std::vector<double> height;    // the literal heights of the height rule
  std::vector<double> distance;  // each merge's distance
  // A split dimension has no tree of its own: its order, cluster limits
  // and memberships are its blocks' in turn, and its blocks hold the trees.
  Hierarchy rows;
  Hierarchy cols;
  std::vector<Block> row_blocks;  // empty unless the rows are split
  std::vector<Block> col_blocks;
};

// Clusters `table` (at least 2 x 2; NaN only where each dimension is
// clustered on its own), one dimension at a time or two-way, each
// dimension's tree read from its file where one is given. Throws
// InputError when a cut asks for more clusters than there are leaves, when
// a cut at a height meets a tree whose heights decrease, or when a merge
// distance is beyond kLargestDistance; std::bad_alloc when memory runs out.
Clustering ClusterTable(const Table& table, const ClusteringRequest& request);

// The literal heights remember the previous height in a 32-bit float; a
// distance above the largest float would make them infinite.
inline constexpr double kLargestDistance = 3.4028234663852886e38;

// Whether a dimension of `count` items clustered on its own, over `values`
// (the matrix, checked for missing values), takes ClusterData: --memory
// data, or auto when the triangle does not fit in `available` bytes (or
// single linkage from kDataSingleFrom items on). Throws InputError when
// --memory data asks for what ClusterData cannot run.
bool ClusterFromData(int count, const std::vector<double>& values, const DimensionRequest& d,
                     const ClusteringRequest& request, bool triangle_fits, const char* what);

struct Rectangle {
  double x0, y0, x1, y1;
  double red, green, blue;
};

// The rectangles of every row cluster crossed with every column cluster,
// in drawing coordinates: the heat map spans `width` x `height` from
// (`left`, `top`).
std::vector<Rectangle> ClusterRectangles(const Clustering& clustering, double left, double top,
                                         double width, double height);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_CLUSTERING_H_
