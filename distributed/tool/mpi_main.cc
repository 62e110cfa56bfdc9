// SPDX-License-Identifier: MIT
// heatclust-mpi: the heatclust tool with its clusterings (each dimension on
// its own, or --two-way) shared out over MPI ranks (mpirun -np R
// heatclust-mpi [options] INPUT). Rank 0 runs the tool: it reads the input,
// refuses what heatclust refuses, and writes every output by the tool's
// rules; the other ranks hold their share of the triangles while the
// clustering runs, and write nothing.
#include <mpi.h>

#include <cstdio>

#include "cli/app/tool.h"
#include "distributed/tool/jobs.h"

int main(int argc, char** argv) {
  // Only the main thread of each rank calls MPI; the clustering's threads
  // never do.
  int provided = 0;
  if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
    (void)std::fputs("heatclust-mpi: MPI could not start\n", stderr);
    return 1;
  }
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  int code = 0;
  if (rank == 0) {
    code = heatclust::cli::RunTool(argc, argv);
    heatclust::distributed::AnnounceJob(heatclust::distributed::Job{});
  } else {
    code = heatclust::distributed::ServeJobs();
  }
  MPI_Finalize();
  return code;
}
