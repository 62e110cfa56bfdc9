// SPDX-License-Identifier: MIT
// ClusterData's memory bound: the peak resident memory of a child process
// that clusters 30,000 x 10 normal values (single linkage, ward.D2) grows,
// from the data matrix alone, by less than 200 bytes per row, outputs
// included. Measured (getrusage), not timed. Sanitizer builds, whose
// allocators keep shadow memory and quarantines, do not measure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "interface/heatclust.h"

namespace {

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#endif
#endif
  return false;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// In a child: the growth of its peak over the matrix, in bytes per row;
// -1 if the call wrote no tree.
double GrowthPerRow(int n, int m, int linkage, int metric) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -2;
  const pid_t child = fork();
  if (child == 0) {
    std::vector<double> data(static_cast<size_t>(n) * m);
    std::mt19937_64 gen(5);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (double& v : data) v = normal(gen);
    const long before = PeakKilobytes();
    std::vector<int> merge(2 * static_cast<size_t>(n - 1)), order(static_cast<size_t>(n));
    std::vector<double> height(static_cast<size_t>(n - 1));
    const int dims[2] = {n, m}, threads = 2;
    ClusterData(dims, data.data(), &metric, &linkage, merge.data(), height.data(), order.data(),
                &threads);
    const double growth = order[0] > 0 ? 1024.0 * (PeakKilobytes() - before) / n : -1;
    (void)!write(pipe_ends[1], &growth, sizeof growth);
    _exit(0);
  }
  close(pipe_ends[1]);
  double growth = -3;
  (void)!read(pipe_ends[0], &growth, sizeof growth);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return growth;
}

TEST(ClusterDataMemoryTest, PeakStaysWithinTheMatrixAnd200BytesPerRow) {
  if (Sanitized()) GTEST_SKIP() << "sanitizer allocators do not measure";
  for (const auto& [linkage, metric] : {std::pair{2, 0}, std::pair{8, 0}}) {
    const double growth = GrowthPerRow(30000, 10, linkage, metric);
    EXPECT_GE(growth, 0) << "linkage " << linkage;
    EXPECT_LT(growth, 200) << "linkage " << linkage;
    std::printf("linkage %d: %.0f bytes per row beyond the matrix\n", linkage, growth);
  }
}

}  // namespace
