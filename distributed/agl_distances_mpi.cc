// SPDX-License-Identifier: MIT
// The two-way entry of libheatclust_mpi (heatclust_mpi.h).
#include <cstddef>
#include <cstdio>
#include <vector>

#include "agglomerative/internal/agl_fast.h"
#include "agglomerative/internal/thread_team.h"
#include "distributed/heatclust_mpi.h"
#include "distributed/internal/distributed_agl.h"
#include "distributed/internal/replicated_data.h"

extern "C" void AglDistancesMpi(int* dimension, const int* method, int* merge, double* height,
                                double* distance, const int* dims, int* row_order, int* col_order,
                                double* data, const int* threads, const MPI_Fint* comm,
                                int* status) {
  const MPI_Comm c = MPI_Comm_f2c(*comm);
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(c, &rank);
  MPI_Comm_size(c, &ranks);
  // Rank 0's request, checked by every rank against its own dims. Every
  // method code is one (AglDistances takes any other code for Ward).
  int request[3] = {dims[0], dims[1], *method};
  MPI_Bcast(request, 3, MPI_INT, 0, c);
  const int n = request[0];
  const int m = request[1];
  const bool valid = n >= 1 && m >= 1 && request[0] == dims[0] && request[1] == dims[1];
  int refused = valid ? 0 : 1;
  MPI_Allreduce(MPI_IN_PLACE, &refused, 1, MPI_INT, MPI_MAX, c);
  if (refused != 0) {
    *status = -1;
    return;
  }

  const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
  std::vector<double> copy;
  double* values = nullptr;
  const int first_failed = heatclust::distributed::ReplicateData(data, count, c, copy, &values);
  if (first_failed < ranks) {
    *status = first_failed + 1;
    return;
  }
  heatclust::AglOptions options;
  options.threads = heatclust::TeamSize(*threads, heatclust::UsefulMembers(n, m));
  int short_of = -1;
  try {
    short_of =
        heatclust::distributed::DistributedAgl(c, n, m, values, request[2], options, dimension,
                                               merge, height, distance, row_order, col_order);
  } catch (...) {
    // Every allocation is made before the ranks check their memory
    // together; should anything still fail, the other ranks would wait
    // for this one for ever, so the whole job ends.
    (void)std::fprintf(stderr, "heatclust: rank %d failed during the clustering\n", rank);
    MPI_Abort(c, 1);
  }
  *status = short_of < 0 ? 0 : short_of + 1;
}
