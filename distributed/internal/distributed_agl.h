// SPDX-License-Identifier: MIT
// The two-way agglomeration (agglomerative/internal/agl_fast.h) on the
// ranks of an MPI communicator. Each rank owns rows of both triangles (the
// rows' and the columns', each dealt out as rank_rows.h says), measures
// them itself from its copy of the data matrix, keeps their nearest
// partners and, while a dimension has not merged, their running sums and a
// bound of its own rows' error. The data and the O(n + m) arrays are
// replicated, and every rank applies each merge to its copy of the data.
// Per pass: one reduction of the closest pair of each merged dimension;
// while a dimension recomputes, one reduction of whether any rank's rows
// may beat the other dimension (then every rank recomputes its rows and
// one more reduction gives the closest of their sums); per merge, the
// scatter of row a from its owner (rank_share.h). Each value is computed by the same
// rule on the same operands as on one process, and the reductions keep
// the scan's tie rule, so the outputs are AglDistances' bits for every
// rank and thread count.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_DISTRIBUTED_AGL_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_DISTRIBUTED_AGL_H_

#include <mpi.h>

#include "agglomerative/internal/agl_fast.h"
#include "distributed/internal/run_figures.h"

namespace heatclust::distributed {

// Collective over `comm`: every rank passes the same n, m >= 1 and method,
// and its own copy of the same column-major n x m `data`, which it changes
// as AglFast does; `options` are this rank's own (its team size already
// capped by TeamSize). Writes the outputs as AglFast does, each where not
// null, and returns -1, or returns the lowest rank whose working memory
// could not be had, on every rank, with nothing written and the data
// untouched. Every allocation of every rank happens before the first pass.
int DistributedAgl(MPI_Comm comm, int n, int m, double* data, int method, const AglOptions& options,
                   int* dimension, int* merge, double* height, double* distance, int* row_order,
                   int* col_order, RunFigures* figures = nullptr);

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_DISTRIBUTED_AGL_H_
