// SPDX-License-Identifier: MIT
// What rank 0 of heatclust-mpi asks of the other ranks: a header broadcast
// on MPI_COMM_WORLD, either the end of the run, a dimension to cluster or
// a two-way agglomeration, after which every rank calls ClusterRowsMpi or
// AglDistancesMpi (heatclust_mpi.h) together.
// The other ranks read no file and write none.
#ifndef HEATCLUST_DISTRIBUTED_TOOL_JOBS_H_
#define HEATCLUST_DISTRIBUTED_TOOL_JOBS_H_

namespace heatclust::distributed {

enum JobKind : int { kJobStop = 0, kJobCluster = 1, kJobTwoWay = 2 };

struct Job {
  int kind = kJobStop;
  int dims[2] = {0, 0};
  int metric = 0;
  int linkage = 0;  // ClusterRowsMpi's linkage, or AglDistancesMpi's method
  int threads = 1;
};

// Rank 0: tells every other rank what comes next.
void AnnounceJob(const Job& job);

// Every other rank: takes part in the jobs rank 0 announces until it
// announces the end; returns the rank's exit code.
int ServeJobs();

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_TOOL_JOBS_H_
