// SPDX-License-Identifier: MIT
// RowDistances on buffers of exactly their documented sizes, with arbitrary
// reals (NaN, infinities, huge and subnormal values), counts (negative
// column counts included), metric codes and thread counts. Every thread
// count, and a team of up to 8 below the entry, must give the bits of the
// single-threaded call, the matrix must be left alone, and every distance
// must lie in its metric's range or be NaN.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/row_distances.h"
#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  const int rows = in.Count(0, 26) - 2;
  const int cols = in.Count(0, 14) - 2;
  const int metric = in.Count(0, 10) - 1;
  const int threads = in.Count(2, 5);
  const size_t r = static_cast<size_t>(rows > 0 ? rows : 0);
  const size_t c = static_cast<size_t>(cols > 0 ? cols : 0);
  std::vector<double> data(r * c);
  for (double& x : data) x = in.Real();
  const std::vector<double> original = data;
  const size_t pairs = r * (r > 0 ? r - 1 : 0) / 2;
  std::vector<double> one(pairs, -7.0), many(pairs, -7.0);
  const int dims[2] = {rows, cols};
  const int single = 1;
  RowDistances(dims, data.data(), &metric, one.data(), &single);
  RowDistances(dims, data.data(), &metric, many.data(), &threads);

  Require(data.empty() || std::memcmp(data.data(), original.data(), data.size() * 8) == 0,
          "the matrix is only read");
  Require(one.empty() || std::memcmp(one.data(), many.data(), one.size() * 8) == 0,
          "every thread count gives the same bits");
  // A team below the entry, whose caps would give these sizes one or two
  // threads: more members than row groups included.
  if (rows >= 2 && heatclust::IsRowMetric(metric)) {
    std::vector<double> team(pairs, -7.0);
    heatclust::RowDistances(rows, cols < 0 ? 0 : cols, data.data(), metric, team.data(),
                            in.Count(1, 8));
    Require(std::memcmp(one.data(), team.data(), one.size() * 8) == 0,
            "a team of threads gives the same bits");
  }
  for (double d : one) {
    if (rows < 2) break;
    const bool coefficient = metric >= 4 && metric <= 7;
    Require(std::isnan(d) || (d >= 0.0 && (!coefficient || d <= 2.0)),
            "a distance is NaN or within its metric's range");
  }
  return 0;
}
