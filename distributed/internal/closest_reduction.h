// SPDX-License-Identifier: MIT
// The closest pair over all ranks: each rank offers the top of its own
// rows' tournament, and one MPI_Allreduce keeps the least value, then the
// least first position (rows are owned by one rank each, so first
// positions never tie across ranks). That is the tie rule of the scan over
// every row, so the pair is the one a single process finds, whatever the
// order in which MPI combines the offers.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_CLOSEST_REDUCTION_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_CLOSEST_REDUCTION_H_

#include <mpi.h>

#include "agglomerative/internal/nearest_pairs.h"

namespace heatclust::distributed {

// The MPI type and operation of the reduction, made once per clustering.
class ClosestReduction {
 public:
  ClosestReduction();
  ~ClosestReduction();
  ClosestReduction(const ClosestReduction&) = delete;
  ClosestReduction& operator=(const ClosestReduction&) = delete;

  // Collective over `comm`: the closest of every rank's `mine` (first < 0
  // for a rank without a candidate, and in the result when none has one).
  ClosestPair Reduce(const ClosestPair& mine, MPI_Comm comm) const;
  // The same for `count` pairs at once, each reduced on its own: pairs[i]
  // becomes the closest of every rank's pairs[i].
  void ReduceEach(ClosestPair* pairs, int count, MPI_Comm comm) const;

 private:
  MPI_Datatype type_ = MPI_DATATYPE_NULL;
  MPI_Op op_ = MPI_OP_NULL;
};

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_CLOSEST_REDUCTION_H_
