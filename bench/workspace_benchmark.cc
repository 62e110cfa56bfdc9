// SPDX-License-Identifier: MIT
// First call against repeats, with and without a workspace: each call's
// time in one process, which should be a fresh one for the first call to
// pay what a host's first call pays (the system's zeroing of fresh pages).
//   workspace_benchmark agl|cluster plain|workspace N M METHOD THREADS CALLS [PAUSE]
// agl: AglDistances on an N x M random normal matrix (fixed seed), METHOD
// its code. cluster: ClusterDistances of the euclidean distances between
// the N rows of such a matrix, METHOD its linkage code; the plain call's
// time leaves out the host's restoring of the dissimilarities it
// overwrote, which is printed apart ("restore"). After each time, in
// brackets, the system's huge pages faulted in, faults that fell back to
// small pages, and direct compaction stalls during the call (from
// /proc/vmstat, so counting every process of the machine). PAUSE seconds
// of sleep between calls stand for a host that calls now and then: the
// system may meanwhile hand the pages an earlier call freed back to the
// machine's host, whereupon they cost a first touch again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "interface/heatclust.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<double> NormalMatrix(int n, int m) {
  std::mt19937_64 gen(12345);
  std::normal_distribution<double> normal;
  std::vector<double> x(static_cast<size_t>(n) * m);
  for (double& v : x) v = normal(gen);
  return x;
}

// The system's counters of huge-page faults, fallbacks and compaction stalls.
struct PageCounters {
  long long huge = 0, fallback = 0, stall = 0;
  static PageCounters Read() {
    PageCounters c;
    std::ifstream vmstat("/proc/vmstat");
    std::string name;
    long long value = 0;
    while (vmstat >> name >> value) {
      if (name == "thp_fault_alloc") c.huge = value;
      if (name == "thp_fault_fallback") c.fallback = value;
      if (name == "compact_stall") c.stall = value;
    }
    return c;
  }
};

void PrintCall(Clock::time_point start, const PageCounters& before) {
  const double seconds = Seconds(start);
  const PageCounters after = PageCounters::Read();
  std::printf(" %.3f [%lld/%lld/%lld]", seconds, after.huge - before.huge,
              after.fallback - before.fallback, after.stall - before.stall);
  std::fflush(stdout);
}

int Fail(const char* what) {
  std::fprintf(stderr, "workspace_benchmark: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    return Fail("usage: agl|cluster plain|workspace N M METHOD THREADS CALLS [PAUSE]");
  }
  const int pause = argc == 9 ? std::atoi(argv[8]) : 0;
  const auto between_calls = [pause](int call) {
    if (call > 0 && pause > 0) std::this_thread::sleep_for(std::chrono::seconds(pause));
  };
  const std::string kind = argv[1];
  const bool in_workspace = std::string(argv[2]) == "workspace";
  const int n = std::atoi(argv[3]);
  const int m = std::atoi(argv[4]);
  const int method = std::atoi(argv[5]);
  const int threads = std::atoi(argv[6]);
  const int calls = std::atoi(argv[7]);
  if (n < 2 || m < 1 || calls < 1) return Fail("N >= 2, M >= 1 and CALLS >= 1");
  const std::vector<double> matrix = NormalMatrix(n, m);
  HeatclustWorkspace* workspace = in_workspace ? WorkspaceCreate() : nullptr;
  if (in_workspace && workspace == nullptr) return Fail("no workspace");

  std::printf("%s %s %d x %d method %d threads %d:", kind.c_str(), argv[2], n, m, method, threads);
  if (kind == "agl") {
    const int total = n + m - 2;
    const int dims[2] = {n, m};
    std::vector<int> dimension(total), merge(2 * static_cast<size_t>(total)), rows(n), cols(m);
    std::vector<double> height(total), distance(total), data;
    for (int call = 0; call < calls; ++call) {
      between_calls(call);
      data = matrix;
      const PageCounters before = PageCounters::Read();
      const Clock::time_point start = Clock::now();
      if (in_workspace) {
        if (AglDistancesInWorkspace(workspace, dimension.data(), &method, merge.data(),
                                    height.data(), distance.data(), dims, rows.data(), cols.data(),
                                    data.data(), &threads) != HEATCLUST_DONE) {
          return Fail("the call was refused");
        }
      } else {
        AglDistances(dimension.data(), &method, merge.data(), height.data(), distance.data(), dims,
                     rows.data(), cols.data(), data.data(), &threads);
      }
      PrintCall(start, before);
    }
  } else if (kind == "cluster") {
    const int metric = 0;
    const size_t pairs = static_cast<size_t>(n) * (n - 1) / 2;
    const int dims[2] = {n, m};
    std::vector<double> original(pairs);
    RowDistances(dims, matrix.data(), &metric, original.data(), &threads);
    std::vector<double> dist(pairs);
    std::vector<int> merge(2 * static_cast<size_t>(n - 1)), order(n);
    std::vector<double> height(n - 1);
    std::vector<double> restore;
    for (int call = 0; call < calls; ++call) {
      between_calls(call);
      if (!in_workspace) {
        const Clock::time_point copy = Clock::now();
        std::memcpy(dist.data(), original.data(), pairs * sizeof(double));
        restore.push_back(Seconds(copy));
      }
      const PageCounters before = PageCounters::Read();
      const Clock::time_point start = Clock::now();
      if (in_workspace) {
        if (ClusterDistancesInWorkspace(workspace, &n, &method, original.data(), merge.data(),
                                        height.data(), order.data(), &threads) != HEATCLUST_DONE) {
          return Fail("the call was refused");
        }
      } else {
        ClusterDistances(&n, &method, dist.data(), merge.data(), height.data(), order.data(),
                         &threads);
      }
      PrintCall(start, before);
    }
    if (!restore.empty()) {
      std::printf("  restore:");
      for (double s : restore) std::printf(" %.3f", s);
    }
  } else {
    return Fail("agl or cluster");
  }
  std::printf("\n");
  WorkspaceFree(workspace);
  return 0;
}
