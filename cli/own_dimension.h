// SPDX-License-Identifier: MIT
// How the tool clusters one dimension on its own, and the memory that
// takes (ClusteringBytes, clustering.h, is defined beside it): on this process (own_dimension.cc,
// the heatclust program), or shared out over MPI ranks (distributed/tool, heatclust-mpi). The rest
// of the tool is the same for both.
#ifndef HEATCLUST_CLI_OWN_DIMENSION_H_
#define HEATCLUST_CLI_OWN_DIMENSION_H_

#include "cli/clustering.h"
#include "cli/options.h"
#include "cli/table.h"

namespace heatclust::cli {

// The rows' (`rows`) or the columns' tree of `table`, by the dimension's
// metric or distance file and the linkage, into `h` (its leaves set).
void ClusterOnItsOwn(const Table& table, const Options& options, bool rows, Hierarchy& h);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_OWN_DIMENSION_H_
