// SPDX-License-Identifier: MIT
// How the tool clusters one dimension on its own from its dissimilarities,
// how it runs the two-way agglomeration, and the share of the
// dissimilarities this process stores: all of them here (own_dimension.cc,
// the heatclust program), or its rank's share over MPI ranks
// (distributed/tool, heatclust-mpi). The rest of the tool is the same for
// both.
#ifndef HEATCLUST_CLI_APP_OWN_DIMENSION_H_
#define HEATCLUST_CLI_APP_OWN_DIMENSION_H_

#include "cli/base/table.h"
#include "cli/clustering/clustering.h"
#include "cli/clustering/clustering_request.h"

namespace heatclust::cli {

// The rows' (`rows`) or the columns' tree of `table`, by the dimension's
// metric or distance file and the linkage, into `h` (its leaves set).
void ClusterOnItsOwn(const Table& table, const ClusteringRequest& request, bool rows, Hierarchy& h);

// AglDistances with the tool's method and threads on the n x m `data`
// (dims), which it overwrites, into the caller's buffers.
void AgglomerateBothWays(const ClusteringRequest& request, const int* dims, double* data,
                         int* dimension, int* merge, double* height, double* distance,
                         int* row_order, int* col_order);

// The part of a dimension's stored triangle that this process holds, which
// is what its memory check counts.
double StoredShare(const ClusteringRequest& request);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_APP_OWN_DIMENSION_H_
