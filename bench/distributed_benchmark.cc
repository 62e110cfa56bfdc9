// SPDX-License-Identifier: MIT
// The clusterings on MPI ranks, measured (docs/scaling.md): run under
// mpirun, e.g.
//   mpirun -np 4 --bind-to none build-mpi/bench/distributed_benchmark 20000 20 4 2
// for 20,000 rows of 20 columns, average linkage (method 4), 2 threads per
// rank. A fifth argument picks what runs: "local" for RowDistances and the
// clustering in one process instead (with -np 1), for the comparison;
// "two-way" for the two-way agglomeration of the n x c matrix on the ranks
// (method: AglDistances' codes), "two-way-local" for AglDistances in one
// process. Prints, on rank 0, the time of the distance passes and of the
// merges, merges per second, the traffic per merge and the peak memory of
// the busiest rank against the model 1.1 x triangles / ranks + data + 100
// bytes per row (and per column, two-way).
#include <mpi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "agglomerative/internal/agl_fast.h"
#include "agglomerative/internal/hclust.h"
#include "agglomerative/internal/row_distances.h"
#include "distributed/internal/distributed_agl.h"
#include "distributed/internal/distributed_hclust.h"
#include "interface/heatclust.h"

namespace {

// The process's peak resident memory so far, in bytes.
double PeakBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int c = argc > 2 ? std::atoi(argv[2]) : 20;
  const int method = argc > 3 ? std::atoi(argv[3]) : 4;
  const int threads = argc > 4 ? std::atoi(argv[4]) : 1;
  const std::string mode = argc > 5 ? argv[5] : "ranks";
  const bool two_way = mode.rfind("two-way", 0) == 0;
  const bool local = mode == "local" || mode == "two-way-local";

  std::vector<double> data(static_cast<std::size_t>(n) * static_cast<std::size_t>(c));
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (double& x : data) x = uniform(rng);
  // Two-way, the merges of both dimensions.
  const std::size_t total_merges = static_cast<std::size_t>(two_way ? n + c - 2 : n - 1);
  std::vector<int> merge(2 * total_merges);
  std::vector<double> height(total_merges);
  std::vector<double> distance(two_way ? total_merges : 0);
  std::vector<int> dimension(two_way ? total_merges : 0);
  std::vector<int> order(static_cast<std::size_t>(n));
  std::vector<int> col_order(two_way ? static_cast<std::size_t>(c) : 0);
  const double before = PeakBytes();

  heatclust::distributed::RunFigures figures;
  heatclust::HclustOptions options;
  options.threads = threads;
  MPI_Barrier(MPI_COMM_WORLD);
  const double started = MPI_Wtime();
  if (two_way && local) {
    const int dims[2] = {n, c};
    AglDistances(dimension.data(), &method, merge.data(), height.data(), distance.data(), dims,
                 order.data(), col_order.data(), data.data(), &threads);
    figures.merge_seconds = MPI_Wtime() - started;
    figures.merges = static_cast<std::int64_t>(total_merges);
    figures.triangle_bytes = static_cast<std::int64_t>(
        (static_cast<double>(n) * (n - 1) + static_cast<double>(c) * (c - 1)) * 4);
  } else if (two_way) {
    heatclust::AglOptions agl;
    agl.threads = threads;
    heatclust::distributed::DistributedAgl(
        MPI_COMM_WORLD, n, c, data.data(), method, agl, dimension.data(), merge.data(),
        height.data(), distance.data(), order.data(), col_order.data(), &figures);
  } else if (local) {
    std::vector<double> dist(static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2);
    heatclust::RowDistances(n, c, data.data(), 0, dist.data(), threads);
    figures.distance_seconds = MPI_Wtime() - started;
    heatclust::Hclust(n, method, dist.data(), merge.data(), height.data(), order.data(), options);
    figures.merge_seconds = MPI_Wtime() - started - figures.distance_seconds;
    figures.merges = n - 1;
    figures.triangle_bytes = static_cast<std::int64_t>(dist.size()) * 8;
  } else {
    heatclust::distributed::DistributedHclust(MPI_COMM_WORLD, n, c, data.data(), 0, method, options,
                                              merge.data(), height.data(), order.data(), &figures);
  }
  const double total = MPI_Wtime() - started;
  // The clustering's own peak: what it added to the process, plus the data
  // every rank holds.
  const double peak = PeakBytes() - before + 8.0 * static_cast<double>(data.size());
  double busiest = 0;
  MPI_Reduce(&peak, &busiest, 1, MPI_DOUBLE, MPI_MAX, 0, MPI_COMM_WORLD);
  double slowest = 0;
  MPI_Reduce(&total, &slowest, 1, MPI_DOUBLE, MPI_MAX, 0, MPI_COMM_WORLD);
  // Row a's traffic: what all the ranks received of it.
  std::int64_t row_bytes = 0;
  MPI_Reduce(&figures.row_bytes, &row_bytes, 1, MPI_INT64_T, MPI_SUM, 0, MPI_COMM_WORLD);
  // Each rank's split of the merge loop: its own work (rescans, its rows'
  // update, b's row) and its waits in the two collectives.
  const double split[3] = {
      figures.reduce_seconds, figures.exchange_seconds,
      figures.merge_seconds - figures.reduce_seconds - figures.exchange_seconds};
  std::vector<double> splits(3 * static_cast<std::size_t>(ranks));
  MPI_Gather(split, 3, MPI_DOUBLE, splits.data(), 3, MPI_DOUBLE, 0, MPI_COMM_WORLD);
  if (rank == 0) {
    for (int r = 0; r < ranks; ++r) {
      std::printf("  rank %d: reductions %.2f s, row a %.2f s, own work %.2f s\n", r, splits[3 * r],
                  splits[3 * r + 1], splits[3 * r + 2]);
    }
  }
  if (rank == 0) {
    const double triangle = 4.0 * static_cast<double>(n) * static_cast<double>(n - 1) +
                            (two_way ? 4.0 * static_cast<double>(c) * (c - 1) : 0.0);
    const double model = 1.1 * triangle / ranks + 8.0 * static_cast<double>(data.size()) +
                         100.0 * static_cast<double>(two_way ? n + c : n);
    const double merges = static_cast<double>(figures.merges);
    std::printf(
        "%s n %d c %d method %d ranks %d threads %d: total %.2f s (distances %.2f s, merges "
        "%.2f s, %.0f merges/s); row a %.1f kB per merge (all ranks) + %d B reduction; peak %.1f "
        "MB per "
        "rank, model %.1f MB (%.2f of it)\n",
        (std::string(two_way ? "two-way " : "") + (local ? "one process" : "ranks")).c_str(), n, c,
        method, ranks, threads, slowest, figures.distance_seconds, figures.merge_seconds,
        merges / figures.merge_seconds, static_cast<double>(row_bytes) / merges / 1e3,
        (two_way ? 32 : 16) * ranks, busiest / 1e6, model / 1e6, busiest / model);
  }
  MPI_Finalize();
  return 0;
}
