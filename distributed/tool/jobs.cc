// SPDX-License-Identifier: MIT
#include "distributed/tool/jobs.h"

#include <mpi.h>

#include "distributed/heatclust_mpi.h"

namespace heatclust::distributed {
namespace {

// Rank 0 sends the job and every other rank receives it through this same function, so the order
// of the six ints agrees on both sides. What a receiver passed in is overwritten. A new field of
// Job has to be added to the array, the count and the rebuilt Job together.
void BroadcastJob(Job& job) {
  int fields[6] = {job.kind, job.dims[0], job.dims[1], job.metric, job.linkage, job.threads};
  MPI_Bcast(fields, 6, MPI_INT, 0, MPI_COMM_WORLD);
  job = Job{fields[0], {fields[1], fields[2]}, fields[3], fields[4], fields[5]};
}

}  // namespace

void AnnounceJob(const Job& job) {
  // BroadcastJob writes its argument back, which a const job does not allow.
  Job copy = job;
  BroadcastJob(copy);
}

int ServeJobs() {
  const MPI_Fint world = MPI_Comm_c2f(MPI_COMM_WORLD);
  for (;;) {
    Job job;
    BroadcastJob(job);
    // Rank 0 keeps the trees; this rank only holds its share meanwhile.
    int status = 0;
    // Each branch enters the collective call rank 0 makes right after announcing that kind, with
    // the announced sizes, codes and threads. Any kind other than these two ends the loop.
    if (job.kind == kJobCluster) {
      ClusterRowsMpi(job.dims, nullptr, &job.metric, &job.linkage, nullptr, nullptr, nullptr,
                     &job.threads, &world, &status);
    } else if (job.kind == kJobTwoWay) {
      AglDistancesMpi(nullptr, &job.linkage, nullptr, nullptr, nullptr, job.dims, nullptr, nullptr,
                      nullptr, &job.threads, &world, &status);
    } else {
      return 0;
    }
  }
}

}  // namespace heatclust::distributed
