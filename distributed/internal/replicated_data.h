// SPDX-License-Identifier: MIT
// The data matrix every rank holds a copy of, for the entries of
// libheatclust_mpi (heatclust_mpi.h): rank 0's buffer sent to the others.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_REPLICATED_DATA_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_REPLICATED_DATA_H_

#include <mpi.h>

#include <cstddef>
#include <vector>

namespace heatclust::distributed {

// Collective: rank 0's `count` values of `data` on every rank, rank 0
// keeping its own buffer (`*values` = data there) and each other rank a
// copy in `copy` (`*values` = copy.data()). Returns the lowest rank that
// could not hold its copy, on every rank (the communicator's size when all
// could), and then sends nothing.
int ReplicateData(double* data, std::size_t count, MPI_Comm comm, std::vector<double>& copy,
                  double** values);

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_REPLICATED_DATA_H_
