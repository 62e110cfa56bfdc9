// SPDX-License-Identifier: MIT
// The clustering on MPI ranks against the one on one process, bit for bit,
// run under mpirun at several rank counts (CMakeLists.txt): every rank
// checks the outputs it holds against RowDistances and the single-thread
// clustering, on random, tied, NaN, infinite and degenerate data, every
// method, every metric, with ranks that own no row, and with teams of three
// threads per rank that share out every update in blocks of 3 positions.
// Then the entry, ClusterRowsMpi, as a host calls it, against
// ClusterDistances, and its refusals. Exit 0 when every rank agrees.
#include "distributed/internal/distributed_hclust.h"

#include <mpi.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "agglomerative/internal/hclust.h"
#include "agglomerative/internal/row_distances.h"
#include "distributed/heatclust_mpi.h"
#include "interface/heatclust.h"

namespace {

struct Tree {
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<int> order;
  explicit Tree(int n)
      : merge(2 * static_cast<std::size_t>(n - 1), 0),
        height(static_cast<std::size_t>(n - 1), 0.0),
        order(static_cast<std::size_t>(n), 0) {}
};

bool SameBits(const Tree& x, const Tree& y) {
  return x.merge == y.merge && x.order == y.order && x.height.size() == y.height.size() &&
         (x.height.empty() ||
          std::memcmp(x.height.data(), y.height.data(), x.height.size() * sizeof(double)) == 0);
}

enum Kind { kUniform, kTies, kMissing, kInfinite, kConstant, kKinds };

std::vector<double> Data(int n, int c, int kind, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> small(0, 3);
  std::vector<double> data(static_cast<std::size_t>(n) * static_cast<std::size_t>(c));
  for (double& x : data) {
    const int pick = small(rng);
    switch (kind) {
      case kUniform:
        x = uniform(rng);
        break;
      case kTies:
        x = pick;
        break;
      case kMissing:
        x = pick == 0 ? std::numeric_limits<double>::quiet_NaN() : small(rng);
        break;
      case kInfinite:
        x = pick == 0 ? std::numeric_limits<double>::infinity() : pick == 1 ? -0.0 : uniform(rng);
        break;
      default:
        x = 2.5;
    }
  }
  return data;
}

Tree OneProcess(int n, int c, const std::vector<double>& data, int metric, int method) {
  std::vector<double> dist(static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2);
  heatclust::RowDistances(n, c, data.data(), metric, dist.data(), 1);
  Tree t(n);
  heatclust::Hclust(n, method, dist.data(), t.merge.data(), t.height.data(), t.order.data());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  int failures = 0;
  int cases = 0;
  const auto fail = [&](const char* what, int n, int c, int kind, int metric, int method) {
    if (failures++ < 5) {
      std::fprintf(stderr, "rank %d of %d: %s differs: n %d c %d kind %d metric %d method %d\n",
                   rank, ranks, what, n, c, kind, metric, method);
    }
  };

  // The same sequence on every rank: the internal function takes the data
  // as each rank holds it.
  std::mt19937_64 rng(20270101);
  // Rows are owned in blocks of 16 dealt out round-robin: up to 30 rows
  // leave ranks without any, up to 120 give every rank several blocks.
  std::uniform_int_distribution<int> rows(2, 30);
  std::uniform_int_distribution<int> more_rows(31, 120);
  std::uniform_int_distribution<int> cols(0, 5);
  for (int trial = 0; trial < 400; ++trial) {
    const bool large = trial % 47 == 0;
    const int n = trial < 8        ? 2 + trial % 4
                  : large          ? 300
                  : trial % 2 == 0 ? more_rows(rng)
                                   : rows(rng);
    const int c = large ? 6 : cols(rng);
    const int kind = trial % kKinds;
    const int metric = trial % 8;
    const int method = 1 + (trial / kKinds) % 8;
    const std::vector<double> data = Data(n, c, kind, rng);
    const Tree expected = OneProcess(n, c, data, metric, method);
    for (const int threads : {1, 3}) {
      heatclust::HclustOptions options;
      options.threads = threads;
      if (threads > 1) {
        options.parallel_from = 4;
        options.block_positions = 2;
      }
      Tree got(n);
      const int short_of = heatclust::distributed::DistributedHclust(
          MPI_COMM_WORLD, n, c, data.data(), metric, method, options, got.merge.data(),
          got.height.data(), got.order.data());
      ++cases;
      if (short_of >= 0 || !SameBits(expected, got)) fail("tree", n, c, kind, metric, method);
    }
  }

  // The entry: data on rank 0 only, outputs on the ranks that ask.
  const MPI_Fint world = MPI_Comm_c2f(MPI_COMM_WORLD);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 1 + trial % 7;
    const int c = 3;
    const int kind = trial % kKinds;
    const int metric = trial % 8;
    const int linkage = 1 + trial % 8;
    const std::vector<double> data = Data(n, c, kind, rng);
    const int dims[2] = {n, c};
    Tree expected(n);
    if (n > 1) {
      std::vector<double> dist(static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2);
      const int one = 1;
      RowDistances(dims, data.data(), &metric, dist.data(), &one);
      ClusterDistances(&n, &linkage, dist.data(), expected.merge.data(), expected.height.data(),
                       expected.order.data(), &one);
    } else {
      expected.order[0] = 1;
    }
    Tree got(n);
    const bool writes = rank == 0 || trial % 2 == 0;
    const int threads = 2;
    int status = 9;
    ClusterRowsMpi(dims, rank == 0 ? data.data() : nullptr, &metric, &linkage,
                   writes ? got.merge.data() : nullptr, writes ? got.height.data() : nullptr,
                   writes ? got.order.data() : nullptr, &threads, &world, &status);
    ++cases;
    if (status != 0 || (writes && !SameBits(expected, got))) {
      fail("entry", n, c, kind, metric, linkage);
    }
  }

  // Refusals leave every output as it was, on every rank.
  const int bad_method = 9;
  const int good_method = 4;
  const int bad_metric = 8;
  const int good_metric = 0;
  const double values[6] = {1, 2, 3, 4, 5, 6};
  struct Refusal {
    int n;
    const int* metric;
    const int* linkage;
    bool rank_dims_differ;
  };
  for (const Refusal& r :
       {Refusal{3, &good_metric, &bad_method, false}, Refusal{3, &bad_metric, &good_method, false},
        Refusal{0, &good_metric, &good_method, false},
        Refusal{3, &good_metric, &good_method, true}}) {
    const int dims[2] = {r.rank_dims_differ && rank == ranks - 1 ? 2 : r.n, 2};
    Tree got(3);
    got.order.assign(3, 7);
    const int threads = 1;
    int status = 9;
    ClusterRowsMpi(dims, values, r.metric, r.linkage, got.merge.data(), got.height.data(),
                   got.order.data(), &threads, &world, &status);
    ++cases;
    const bool refused = ranks == 1 && r.rank_dims_differ ? status == 0 : status == -1;
    if (!refused || (status != 0 && got.order != std::vector<int>(3, 7))) {
      fail("refusal", r.n, 2, 0, *r.metric, *r.linkage);
    }
  }

  int total = 0;
  MPI_Allreduce(&failures, &total, 1, MPI_INT, MPI_SUM, MPI_COMM_WORLD);
  if (rank == 0) {
    std::printf("%d ranks: %d cases per rank, %d failures over all ranks\n", ranks, cases, total);
  }
  MPI_Finalize();
  return total == 0 ? 0 : 1;
}
