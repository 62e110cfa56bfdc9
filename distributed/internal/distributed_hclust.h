// SPDX-License-Identifier: MIT
// The one-dimension clustering (agglomerative/internal/hclust.h) of the rows
// of a data matrix on the ranks of an MPI communicator. Each rank owns a
// range of rows of the dissimilarity triangle (rank_rows.h), measures them
// itself from the replicated data, and keeps their nearest partners in a
// tournament of its own; the data and the O(n) arrays (active list, sizes,
// merges) are replicated. Per merge: one reduction of the closest pair
// (closest_reduction.h), one scatter of the merged row a from its owner
// (each rank gets the slices it reads, rank_share.h), then each rank
// updates the rows it owns. No rank ever holds the whole
// triangle, and every value is computed by the same rule on the same
// operands as on one process, so the outputs are the bits of
// RowDistances followed by ClusterDistances for every rank and thread count.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_DISTRIBUTED_HCLUST_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_DISTRIBUTED_HCLUST_H_

#include <mpi.h>

#include "agglomerative/internal/hclust.h"
#include "distributed/internal/run_figures.h"

namespace heatclust::distributed {

// Collective over `comm`: every rank passes the same n >= 2 rows, c >= 0
// columns, column-major `data` (n x c), metric (pair_metrics.h) and method
// (hclust_linkage.h), both valid; `options` are this rank's own (its team
// size in options.threads, already capped by TeamSize). Writes
// merge, height and order as ClusterDistances does (each where not null) and
// returns -1, or returns the lowest rank whose working memory could not be
// had, on every rank, with nothing written. Every allocation of every rank
// happens before the first merge.
int DistributedHclust(MPI_Comm comm, int n, int c, const double* data, int metric, int method,
                      const HclustOptions& options, int* merge, double* height, int* order,
                      RunFigures* figures = nullptr);

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_DISTRIBUTED_HCLUST_H_
