// SPDX-License-Identifier: MIT
// Both dendrogram entries on buffers of exactly their documented sizes,
// with merge histories that are either whatever the bytes say (keys out of
// range, repeated, NaN, unsorted heights) or a real history from Agl. The
// call must return with cluster limits of only 0 and 1 and a line matrix
// of finite values with alpha 1.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

namespace {

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

// One dimension of an Agl clustering of a random matrix, as the dendrogram
// entries take it: that dimension's merges as reals, heights, leaf order.
void HistoryFromAgl(FuzzInput& in, int k, std::vector<double>& merge, std::vector<double>& height,
                    std::vector<int>& order) {
  const int other = in.Count(1, 6);
  const bool rows = in.Byte() % 2 == 0;
  const int n = rows ? k : other;
  const int m = rows ? other : k;
  const int method = in.Count(0, 6);
  std::vector<double> data(static_cast<size_t>(n) * static_cast<size_t>(m));
  for (double& x : data) x = in.Real();
  const int total = n + m - 2;
  std::vector<int> dimension(static_cast<size_t>(total)), members(2 * static_cast<size_t>(total));
  std::vector<double> heights(static_cast<size_t>(total));
  std::vector<int> row_order(static_cast<size_t>(n)), col_order(static_cast<size_t>(m));
  const int dims[2] = {n, m};
  Agl(dimension.data(), &method, members.data(), heights.data(), dims, row_order.data(),
      col_order.data(), data.data());
  const int flag = rows ? 0 : 1;
  const size_t merges = static_cast<size_t>(k) - 1;
  size_t r = 0;
  for (int t = 0; t < total; ++t) {
    if (dimension[static_cast<size_t>(t)] != flag) continue;
    merge[r] = members[static_cast<size_t>(t)];
    merge[merges + r] = members[static_cast<size_t>(total + t)];
    height[r] = heights[static_cast<size_t>(t)];
    ++r;
  }
  order = rows ? row_order : col_order;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  const bool columns = in.Byte() % 2 == 0;
  const bool from_agl = in.Byte() % 3 == 0;
  const int m = in.Count(0, 16);
  const size_t merges = static_cast<size_t>(m);
  std::vector<double> merge(2 * merges), height(merges);
  std::vector<int> order(merges + 1);
  if (from_agl && m >= 1) {
    HistoryFromAgl(in, m + 1, merge, height, order);
  } else {
    for (double& entry : merge) {
      // Mostly plausible member numbers, so that the walk goes deep.
      entry = in.Byte() % 4 == 0 ? in.Real() : static_cast<double>(in.Count(0, 40) - 20);
    }
    for (double& h : height) h = in.Real();
    for (int& leaf : order) leaf = in.Byte() % 4 == 0 ? in.Int32() : in.Count(0, 20) - 2;
  }
  const double cut = in.Real();
  std::vector<double> lines(16 * merges, -7.0), limits(merges + 1, -7.0);

  if (columns) {
    ProcessColDendrogram(&m, merge.data(), height.data(), order.data(), &cut, lines.data(),
                         limits.data());
  } else {
    ProcessRightSideDendrogram(&m, merge.data(), height.data(), order.data(), &cut, lines.data(),
                               limits.data());
  }

  if (m < 1) return 0;
  for (double flag : limits) Require(flag == 0.0 || flag == 1.0, "cluster limits are 0 or 1");
  for (size_t r = 0; r < merges; ++r) {
    for (size_t c = 0; c < 15; ++c) {
      Require(std::isfinite(lines[r + c * merges]), "line matrix values are finite");
    }
    Require(lines[r + 15 * merges] == 1.0, "alpha is 1");
  }
  return 0;
}
