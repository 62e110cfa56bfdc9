// SPDX-License-Identifier: MIT
// A split dimension's blocks: each group's items taken out of the table
// with every item of the other dimension, clustered on their own as the
// whole dimension would be, and cut on their own.
#ifndef HEATCLUST_CLI_CLUSTERING_SPLIT_CLUSTERING_H_
#define HEATCLUST_CLI_CLUSTERING_SPLIT_CLUSTERING_H_

#include "cli/clustering.h"
#include "cli/clustering/split_request.h"
#include "cli/options.h"
#include "cli/table.h"

namespace heatclust::cli {

// Options for the clustering of the whole table when dimensions are split:
// a split dimension is left in input order there, its blocks come after.
Options WithoutSplitTrees(const Options& options, const SplitRequest& rows,
                          const SplitRequest& cols);

// Replaces the rows' (`rows`) or the columns' hierarchy of `clustering` by
// the blocks of `split`, in its groups' order: each block's leaf order
// and cluster limits in turn, their clusters numbered on along the leaf
// order. A block is cut by the dimension's cut when one was given
// (--row-k lowered to the block's size), else left one cluster.
void ClusterSplit(const Table& table, const Options& options, bool rows, const SplitRequest& split,
                  Clustering& clustering);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_CLUSTERING_SPLIT_CLUSTERING_H_
