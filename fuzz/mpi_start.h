// SPDX-License-Identifier: MIT
// A one-rank MPI job (MPI's singleton start) for the fuzz targets of the
// distributed entries, started on the first input and ended at exit.
#ifndef HEATCLUST_FUZZ_MPI_START_H_
#define HEATCLUST_FUZZ_MPI_START_H_

#include <mpi.h>

#include <cstdlib>

namespace heatclust::fuzz {

inline void StartMpi() {
  static const bool started = [] {
    int ready = 0;
    MPI_Initialized(&ready);
    if (ready == 0) MPI_Init(nullptr, nullptr);
    (void)std::atexit([] { MPI_Finalize(); });
    return true;
  }();
  (void)started;
}

}  // namespace heatclust::fuzz

#endif  // HEATCLUST_FUZZ_MPI_START_H_
