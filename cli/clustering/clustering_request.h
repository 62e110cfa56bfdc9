// SPDX-License-Identifier: MIT
// What the user asks of the clustering: how the table is prepared, how each
// dimension is measured and merged (or given as a tree), and where each
// tree is cut. The command line fills it (cli/app/options.h); nothing here
// knows how it was asked for.
#ifndef HEATCLUST_CLI_CLUSTERING_CLUSTERING_REQUEST_H_
#define HEATCLUST_CLI_CLUSTERING_CLUSTERING_REQUEST_H_

#include <optional>
#include <string>

#include "cli/clustering/split_request.h"

namespace heatclust::cli {

enum class Scaling { kNone, kRow, kColumn };

// What a tree's heights are: each merge's distance, or the literal heights
// of the library's height rule (the previous height held in 32 bits, a
// merge below it lifted to previous + 1).
enum class Heights { kDistance, kLiteral };

// Where a dimension clustered on its own keeps its dissimilarities: stored
// as the condensed triangle, computed from the data as they are needed
// (ClusterData: single, ward.D2, centroid and median), or chosen by size.
enum class MemoryPath { kAuto, kStored, kData };

// From this many items on, auto takes single linkage from the data even when
// the triangle fits: the spanning tree over computed distances is then the
// faster path (docs/measurements.md).
inline constexpr int kDataSingleFrom = 5000;

// Where one dimension's tree is cut: at a height, or into k clusters.
struct Cut {
  std::optional<double> height;
  std::optional<int> clusters;
  bool given = false;  // false: the default k, lowered to the leaf count if need be
};

inline constexpr int kDefaultRowClusters = 3;
inline constexpr int kDefaultColumnClusters = 2;

// How one dimension is clustered when each is clustered on its own.
struct DimensionRequest {
  std::string metric_name;     // empty until the request is settled
  int metric_code = 0;         // RowDistances' code
  std::string distances_path;  // precomputed dissimilarities, or empty
  bool tree = true;            // false: the input order, no dendrogram
};

struct ClusteringRequest {
  std::string method_name = "average";
  int method_code = 1;   // Agl's code; -1 for a method only R's hclust has
  int linkage_code = 4;  // ClusterDistances' code; ward is ward.D2's 8
  // Each dimension clustered on its own from its dissimilarities (the
  // default), or both in the one two-way agglomeration.
  bool independent = true;
  std::string independent_reason;  // what needs each dimension on its own, for messages
  // Trees given in files (Newick or the tool's JSON), replacing the
  // clustering of their dimension; empty for none.
  std::string row_tree_path;
  std::string col_tree_path;
  bool optimal_order = false;
  MemoryPath memory = MemoryPath::kAuto;
  DimensionRequest row;
  DimensionRequest col;
  Scaling scaling = Scaling::kNone;
  bool impute_row_mean = false;
  Heights heights = Heights::kDistance;
  int threads = 1;
  Cut row_cut;
  Cut col_cut;
  // A dimension split into groups by an annotation track, each group
  // clustered on its own; not asked for when its track is "".
  SplitRequest row_split;
  SplitRequest col_split;
};

const char* ScalingName(Scaling scaling);
const char* HeightsName(Heights heights);

// Which clustering made the trees, as every output names it.
const char* ClusteringName(const ClusteringRequest& request);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_CLUSTERING_REQUEST_H_
