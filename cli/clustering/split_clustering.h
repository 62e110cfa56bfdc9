// SPDX-License-Identifier: MIT
// A split dimension's blocks: each group's items taken out of the table
// with every item of the other dimension, clustered on their own as the
// whole dimension would be, and cut on their own.
#ifndef HEATCLUST_CLI_CLUSTERING_SPLIT_CLUSTERING_H_
#define HEATCLUST_CLI_CLUSTERING_SPLIT_CLUSTERING_H_

#include "cli/base/table.h"
#include "cli/clustering/clustering.h"
#include "cli/clustering/clustering_request.h"

namespace heatclust::cli {

// ClusterTable, but a dimension split by `request` (its groups settled)
// has no tree of its own: its hierarchy holds its blocks' leaf orders and
// cluster limits in turn, their clusters numbered on along the leaf order,
// and its blocks the trees. A block is cut by the dimension's cut when one
// was given (k lowered to the block's size), else left one cluster.
Clustering ClusterSplitTable(const Table& table, const ClusteringRequest& request);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_SPLIT_CLUSTERING_H_
