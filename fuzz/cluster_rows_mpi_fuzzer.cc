// SPDX-License-Identifier: MIT
// ClusterRowsMpi in a one-rank job (MPI's singleton start) on buffers of
// exactly their documented sizes, with arbitrary reals, counts, metric and
// method codes (unknown ones included) and thread counts: the outputs must
// be the bits of RowDistances followed by ClusterDistances, and a refused
// call must write nothing. The ranks' agreement beyond one rank is
// tests/distributed's.
#include <mpi.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/pair_metrics.h"
#include "distributed/heatclust_mpi.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/mpi_start.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;
using heatclust::fuzz::StartMpi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  StartMpi();
  FuzzInput in(bytes, size);
  const int rows = in.Count(0, 24) - 2;
  const int cols = in.Count(0, 8) - 2;
  const int metric = in.Count(0, 10) - 1;
  const int linkage = in.Count(0, 10) - 1;
  const int threads = in.Count(0, 4);
  const std::size_t r = static_cast<std::size_t>(rows > 0 ? rows : 0);
  const std::size_t c = static_cast<std::size_t>(cols > 0 ? cols : 0);
  std::vector<double> data(r * c);
  for (double& x : data) x = in.Real();
  const std::vector<double> original = data;
  const std::size_t merges = r > 0 ? r - 1 : 0;
  std::vector<int> merge(2 * merges, -7), expected_merge(2 * merges, -7);
  std::vector<double> height(merges, -7.0), expected_height(merges, -7.0);
  std::vector<int> order(r, -7), expected_order(r, -7);

  const int dims[2] = {rows, cols};
  const MPI_Fint world = MPI_Comm_c2f(MPI_COMM_WORLD);
  int status = 99;
  ClusterRowsMpi(dims, data.data(), &metric, &linkage, merge.data(), height.data(), order.data(),
                 &threads, &world, &status);
  Require(data.empty() || std::memcmp(data.data(), original.data(), data.size() * 8) == 0,
          "the matrix is only read");

  const bool valid =
      rows >= 1 && heatclust::IsRowMetric(metric) && heatclust::IsHclustMethod(linkage);
  if (!valid) {
    Require(status == -1, "a refused call says so");
    Require(
        merge == expected_merge && order == expected_order &&
            (merges == 0 || std::memcmp(height.data(), expected_height.data(), merges * 8) == 0),
        "a refused call writes nothing");
    return 0;
  }
  Require(status == 0, "a valid call on one rank succeeds");
  if (rows == 1) {
    Require(order[0] == 1, "one row is its own order");
    return 0;
  }
  std::vector<double> dist(r * (r - 1) / 2);
  const int one = 1;
  RowDistances(dims, data.data(), &metric, dist.data(), &one);
  ClusterDistances(&rows, &linkage, dist.data(), expected_merge.data(), expected_height.data(),
                   expected_order.data(), &one);
  Require(merge == expected_merge && order == expected_order &&
              std::memcmp(height.data(), expected_height.data(), merges * 8) == 0,
          "the bits of RowDistances and ClusterDistances");
  return 0;
}
