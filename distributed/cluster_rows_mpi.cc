// SPDX-License-Identifier: MIT
// The C entry of libheatclust_mpi (heatclust_mpi.h).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include "agglomerative/internal/hclust.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/thread_team.h"
#include "distributed/heatclust_mpi.h"
#include "distributed/internal/distributed_hclust.h"
#include "distributed/internal/rank_rows.h"
#include "distributed/internal/replicated_data.h"

extern "C" void ClusterRowsMpi(const int* dims, const double* data, const int* metric,
                               const int* linkage, int* merge, double* height, int* order,
                               const int* threads, const MPI_Fint* comm, int* status) {
  const MPI_Comm c = MPI_Comm_f2c(*comm);
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(c, &rank);
  MPI_Comm_size(c, &ranks);
  // Rank 0's request, checked by every rank against its own dims.
  int request[4] = {dims[0], dims[1], *metric, *linkage};
  MPI_Bcast(request, 4, MPI_INT, 0, c);
  const int n = request[0];
  const int columns = request[1] < 0 ? 0 : request[1];
  const bool valid = n >= 1 && request[0] == dims[0] && request[1] == dims[1] &&
                     heatclust::IsRowMetric(request[2]) && heatclust::IsHclustMethod(request[3]);
  int refused = valid ? 0 : 1;
  MPI_Allreduce(MPI_IN_PLACE, &refused, 1, MPI_INT, MPI_MAX, c);
  if (refused != 0) {
    *status = -1;
    return;
  }
  if (n == 1) {
    if (order != nullptr) order[0] = 1;
    *status = 0;
    return;
  }

  const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(columns);
  std::vector<double> copy;
  double* values = nullptr;
  // Rank 0 sends from the host's buffer, which MPI only reads.
  const int first_failed =
      heatclust::distributed::ReplicateData(const_cast<double*>(data), count, c, copy, &values);
  if (first_failed < ranks) {
    *status = first_failed + 1;
    return;
  }

  // This rank's team, by the rule of every entry with a thread count: one
  // member per block of a merge's update of its own rows.
  const heatclust::distributed::RankRows owners(n, ranks);
  int own_rows = 0;
  for (const heatclust::RowRun& run : owners.Runs(rank)) own_rows += run.end - run.begin;
  heatclust::HclustOptions options;
  options.threads = heatclust::TeamSize(*threads, heatclust::UsefulMembers(own_rows, options));
  int short_of = -1;
  try {
    short_of = heatclust::distributed::DistributedHclust(c, n, columns, values, request[2],
                                                         request[3], options, merge, height, order);
  } catch (...) {
    // Every allocation is made before the ranks check their memory
    // together; should anything still fail, the other ranks would wait
    // for this one for ever, so the whole job ends.
    (void)std::fprintf(stderr, "heatclust: rank %d failed during the clustering\n", rank);
    MPI_Abort(c, 1);
  }
  *status = short_of < 0 ? 0 : short_of + 1;
}
