// SPDX-License-Identifier: MIT
// ClusterData on random normal data: time and the process's peak memory.
//   cluster_data_benchmark n m linkage threads [metric]
// linkage: ClusterDistances' code (2 single, 8 ward.D2, 7 centroid, 6
// median). Prints one line: n m linkage threads seconds peak_MB.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "interface/heatclust.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s n m linkage threads [metric]\n", argv[0]);
    return 2;
  }
  const int n = std::atoi(argv[1]);
  const int m = std::atoi(argv[2]);
  const int linkage = std::atoi(argv[3]);
  const int threads = std::atoi(argv[4]);
  const int metric = argc > 5 ? std::atoi(argv[5]) : (linkage == 6 || linkage == 7 ? 1 : 0);
  std::vector<double> data(static_cast<std::size_t>(n) * m);
  std::mt19937_64 gen(1);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (double& v : data) v = normal(gen);
  std::vector<int> merge(2 * static_cast<std::size_t>(n - 1)), order(static_cast<std::size_t>(n));
  std::vector<double> height(static_cast<std::size_t>(n - 1));
  const int dims[2] = {n, m};
  const auto start = std::chrono::steady_clock::now();
  ClusterData(dims, data.data(), &metric, &linkage, merge.data(), height.data(), order.data(),
              &threads);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%d %d %d %d %.3f %.1f\n", n, m, linkage, threads, seconds,
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return order[0] > 0 ? 0 : 1;
}
