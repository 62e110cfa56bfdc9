// SPDX-License-Identifier: MIT
// AglDistancesMpi in a one-rank job (MPI's singleton start) on buffers of
// exactly their documented sizes, with arbitrary reals, counts, method
// codes and thread counts: the outputs and the overwritten matrix must be
// the bits of AglDistances on one thread, and a refused call must write
// nothing. The ranks' agreement beyond one rank is tests/distributed's.
#include <mpi.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "distributed/heatclust_mpi.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/mpi_start.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;
using heatclust::fuzz::StartMpi;

namespace {

// Every buffer one call writes, plus the matrix it overwrites, so that two runs can be compared
// whole. Both runs start from the same fill of -7, so an entry that only one of them writes
// normally shows up as a difference. With n = 3 and m = 2 there are 3 merges and 6 merge entries.
struct Outputs {
  // The test on n + m keeps the unsigned subtraction from wrapping when both are 0.
  Outputs(std::size_t n, std::size_t m, const std::vector<double>& values)
      : dimension(n + m > 1 ? n + m - 2 : 0, -7),
        merge(2 * dimension.size(), -7),
        height(dimension.size(), -7.0),
        distance(dimension.size(), -7.0),
        row_order(n, -7),
        col_order(m, -7),
        data(values) {}

  // Must stay declared before merge, height and distance: members are initialised in declaration
  // order, and those three take their sizes from this one.
  std::vector<int> dimension;
  std::vector<int> merge;
  std::vector<double> height;
  std::vector<double> distance;
  std::vector<int> row_order;
  std::vector<int> col_order;
  std::vector<double> data;
};

// Comparing bytes lets a NaN match the same NaN and tells 0.0 from -0.0, which == would not do.
// Empty vectors skip memcmp, as their data() may be null.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool Same(const Outputs& a, const Outputs& b) {
  return a.dimension == b.dimension && a.merge == b.merge && a.row_order == b.row_order &&
         a.col_order == b.col_order && SameBits(a.height, b.height) &&
         SameBits(a.distance, b.distance) && SameBits(a.data, b.data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  StartMpi();
  FuzzInput in(bytes, size);
  // Rows run from -2 to 22 and columns from -2 to 10, so counts the call must refuse come up as
  // well as valid ones.
  const int rows = in.Count(0, 24) - 2;
  const int cols = in.Count(0, 12) - 2;
  const int method = in.Count(0, 8) - 1;
  const int threads = in.Count(0, 4);
  // Clamped before the conversion, since a negative int would become a huge size_t.
  const std::size_t n = static_cast<std::size_t>(rows > 0 ? rows : 0);
  const std::size_t m = static_cast<std::size_t>(cols > 0 ? cols : 0);
  std::vector<double> values(n * m);
  for (double& x : values) x = in.Real();
  const bool valid = rows >= 1 && cols >= 1;
  // One count below 1 empties all the buffers: 5 rows and -1 columns give n = m = 0 here, although
  // dims still carries 5 and -1.
  Outputs got(valid ? n : 0, valid ? m : 0, values);
  // Copied before the call, while the matrix still holds the input: it is the reference run's
  // input for a valid call and the untouched state for a refused one.
  Outputs expected = got;

  const int dims[2] = {rows, cols};
  const MPI_Fint world = MPI_Comm_c2f(MPI_COMM_WORLD);
  // Neither 0 nor -1, so both checks below fail if the call leaves status unset.
  int status = 99;
  AglDistancesMpi(got.dimension.data(), &method, got.merge.data(), got.height.data(),
                  got.distance.data(), dims, got.row_order.data(), got.col_order.data(),
                  got.data.data(), &threads, &world, &status);
  if (!valid) {
    Require(status == -1, "a refused call says so");
    Require(Same(got, expected), "a refused call writes nothing");
    return 0;
  }
  Require(status == 0, "a valid call on one rank succeeds");
  const int one = 1;
  AglDistances(expected.dimension.data(), &method, expected.merge.data(), expected.height.data(),
               expected.distance.data(), dims, expected.row_order.data(), expected.col_order.data(),
               expected.data.data(), &one);
  Require(Same(got, expected), "the bits of AglDistances");
  return 0;
}
