// SPDX-License-Identifier: MIT
// The two-way agglomeration on MPI ranks against AglDistances on one
// thread, bit for bit, run under mpirun at several rank counts
// (CMakeLists.txt): every rank checks the outputs it holds and its copy of
// the data, on random, tied, NaN, infinite and constant matrices, every
// method, shapes with fewer rows or columns than ranks (ranks that own no
// row of a triangle) and shapes that give every rank several blocks, with
// teams of three threads per rank sharing out every update in blocks of 2
// positions. Then the entry, AglDistancesMpi, as a host calls it, and its
// refusals. Exit 0 when every rank agrees.
#include "distributed/internal/distributed_agl.h"

#include <mpi.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "distributed/heatclust_mpi.h"
#include "interface/heatclust.h"

namespace {

struct Result {
  std::vector<int> dimension;
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<double> distance;
  std::vector<int> row_order;
  std::vector<int> col_order;
  std::vector<double> data;
  Result(int n, int m, const std::vector<double>& values)
      : dimension(static_cast<std::size_t>(n + m - 2), -1),
        merge(2 * static_cast<std::size_t>(n + m - 2), 0),
        height(static_cast<std::size_t>(n + m - 2), 0.0),
        distance(static_cast<std::size_t>(n + m - 2), 0.0),
        row_order(static_cast<std::size_t>(n), 0),
        col_order(static_cast<std::size_t>(m), 0),
        data(values) {}
};

bool SameDoubles(const std::vector<double>& x, const std::vector<double>& y) {
  return x.size() == y.size() &&
         (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0);
}

bool SameBits(const Result& x, const Result& y) {
  return x.dimension == y.dimension && x.merge == y.merge && x.row_order == y.row_order &&
         x.col_order == y.col_order && SameDoubles(x.height, y.height) &&
         SameDoubles(x.distance, y.distance) && SameDoubles(x.data, y.data);
}

enum Kind { kUniform, kTies, kMissing, kInfinite, kConstant, kKinds };

std::vector<double> Data(int n, int m, int kind, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> small(0, 3);
  std::vector<double> data(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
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

Result OneThread(int n, int m, const std::vector<double>& data, int method) {
  Result r(n, m, data);
  const int dims[2] = {n, m};
  const int one = 1;
  AglDistances(r.dimension.data(), &method, r.merge.data(), r.height.data(), r.distance.data(),
               dims, r.row_order.data(), r.col_order.data(), r.data.data(), &one);
  return r;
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
  const auto fail = [&](const char* what, int n, int m, int kind, int method) {
    if (failures++ < 5) {
      std::fprintf(stderr, "rank %d of %d: %s differs: n %d m %d kind %d method %d\n", rank, ranks,
                   what, n, m, kind, method);
    }
  };

  // The same sequence on every rank. Rows and columns are owned in blocks
  // of 16 dealt out round-robin: up to 30 leave ranks without any, 31 to
  // 90 give every rank several blocks.
  std::mt19937_64 rng(20270102);
  std::uniform_int_distribution<int> few(1, 30);
  std::uniform_int_distribution<int> more(31, 90);
  for (int trial = 0; trial < 240; ++trial) {
    const bool large = trial % 37 == 0;
    const int n = trial < 6 ? 1 + trial % 3 : large ? 200 : trial % 3 == 0 ? more(rng) : few(rng);
    const int m = trial < 6 ? 1 + trial / 3 : large ? 40 : trial % 3 == 1 ? more(rng) : few(rng);
    const int kind = trial % kKinds;
    const int method = (trial / kKinds) % 6;
    const std::vector<double> data = Data(n, m, kind, rng);
    const Result expected = OneThread(n, m, data, method);
    for (const int threads : {1, 3}) {
      heatclust::AglOptions options;
      options.threads = threads;
      if (threads > 1) {
        options.parallel_from = 4;
        options.block_positions = 2;
      }
      Result got(n, m, data);
      const int short_of = heatclust::distributed::DistributedAgl(
          MPI_COMM_WORLD, n, m, got.data.data(), method, options, got.dimension.data(),
          got.merge.data(), got.height.data(), got.distance.data(), got.row_order.data(),
          got.col_order.data());
      ++cases;
      if (short_of >= 0 || !SameBits(expected, got)) fail("agglomeration", n, m, kind, method);
    }
  }

  // The entry: data on rank 0 only, outputs on the ranks that ask.
  const MPI_Fint world = MPI_Comm_c2f(MPI_COMM_WORLD);
  for (int trial = 0; trial < 30; ++trial) {
    const int n = 1 + trial % 7;
    const int m = 1 + trial % 5;
    const int kind = trial % kKinds;
    const int method = trial % 7;  // 6: any other code is Ward
    const std::vector<double> data = Data(n, m, kind, rng);
    const Result expected = OneThread(n, m, data, method);
    Result got(n, m, data);
    const bool writes = rank == 0 || trial % 2 == 0;
    const int dims[2] = {n, m};
    const int threads = 2;
    int status = 9;
    AglDistancesMpi(
        writes ? got.dimension.data() : nullptr, &method, writes ? got.merge.data() : nullptr,
        writes ? got.height.data() : nullptr, writes ? got.distance.data() : nullptr, dims,
        writes ? got.row_order.data() : nullptr, writes ? got.col_order.data() : nullptr,
        rank == 0 ? got.data.data() : nullptr, &threads, &world, &status);
    ++cases;
    // Only rank 0's data is the host's, and only it changes.
    if (rank != 0) got.data = expected.data;
    if (status != 0 || (writes && !SameBits(expected, got))) fail("entry", n, m, kind, method);
  }

  // Refusals leave every output and the data as they were, on every rank.
  struct Refusal {
    int n;
    int m;
    bool rank_dims_differ;
  };
  for (const Refusal& r : {Refusal{0, 2, false}, Refusal{3, 0, false}, Refusal{3, 2, true}}) {
    const int dims[2] = {r.rank_dims_differ && rank == ranks - 1 ? 2 : r.n, r.m};
    const std::vector<double> values = {1, 2, 3, 4, 5, 6};
    Result got(3, 2, values);
    got.row_order.assign(3, 7);
    const int method = 1;
    const int threads = 1;
    int status = 9;
    AglDistancesMpi(got.dimension.data(), &method, got.merge.data(), got.height.data(),
                    got.distance.data(), dims, got.row_order.data(), got.col_order.data(),
                    got.data.data(), &threads, &world, &status);
    ++cases;
    const bool refused = ranks == 1 && r.rank_dims_differ ? status == 0 : status == -1;
    if (!refused ||
        (status != 0 && (got.row_order != std::vector<int>(3, 7) || got.data != values))) {
      fail("refusal", r.n, r.m, 0, method);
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
