// SPDX-License-Identifier: MIT
// A run of calls on one workspace: two-way and one-dimension clusterings
// of sizes that grow and shrink, with arbitrary reals and method codes,
// each in the memory the one before it left. Every call must give the
// plain entry's outputs bit for bit and leave the host's dissimilarities as
// they were; the last step frees the workspace.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

namespace {

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

// Compares bytes, not values: a NaN matches a NaN of the same bits, which == would refuse, and -0
// differs from 0, which == would let pass. The empty case is settled first because data() of an
// empty vector may be null, which memcmp must not be given.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Runs the workspace entry and the plain entry on equal inputs and compares every output. All
// outputs start at -7, so a slot that neither call writes still matches, while one that a single
// call writes shows up.
void TwoWayStep(HeatclustWorkspace* workspace, FuzzInput& in, int threads) {
  const int n = in.Count(0, 14) - 1;  // counts below 1 included
  const int m = in.Count(0, 14) - 1;
  // Codes outside the listed ones are drawn too; both entries take them as Ward.
  const int method = in.Count(0, 10) - 2;
  // Both counts are tested before the subtraction: n = 0 and m = 1 would give -1, a huge size once
  // cast. With n = 3 and m = 2 there are 3 merges and 6 cells.
  const std::size_t total = n >= 1 && m >= 1 ? static_cast<std::size_t>(n + m - 2) : 0;
  const std::size_t cells = n >= 1 && m >= 1 ? static_cast<std::size_t>(n) * m : 0;
  std::vector<double> data(cells);
  for (double& x : data) x = in.Real();
  // Copied before either call, since each overwrites its matrix with cluster means.
  std::vector<double> plain_data = data;
  std::vector<int> dimension(total, -7), merge(2 * total, -7);
  std::vector<int> rows(n > 0 ? n : 0, -7), cols(m > 0 ? m : 0, -7);
  std::vector<double> height(total, -7.0), distance(total, -7.0);
  std::vector<int> plain_dimension = dimension, plain_merge = merge, plain_rows = rows,
                   plain_cols = cols;
  std::vector<double> plain_height = height, plain_distance = distance;
  const int dims[2] = {n, m};
  Require(AglDistancesInWorkspace(workspace, dimension.data(), &method, merge.data(), height.data(),
                                  distance.data(), dims, rows.data(), cols.data(), data.data(),
                                  &threads) == HEATCLUST_DONE,
          "a free workspace serves the call");
  AglDistances(plain_dimension.data(), &method, plain_merge.data(), plain_height.data(),
               plain_distance.data(), dims, plain_rows.data(), plain_cols.data(), plain_data.data(),
               &threads);
  Require(dimension == plain_dimension && merge == plain_merge && rows == plain_rows &&
              cols == plain_cols && SameBits(height, plain_height) &&
              SameBits(distance, plain_distance) && SameBits(data, plain_data),
          "the two-way call in a workspace gives the plain call's bits");
}

// Unlike the two-way step, one array of dissimilarities serves both calls, so the workspace call,
// which only reads it, must come first.
void OneDimensionStep(HeatclustWorkspace* workspace, FuzzInput& in, int threads) {
  const int n = in.Count(0, 40) - 1;
  const int linkage = in.Count(0, 9);
  const std::size_t k = n > 0 ? static_cast<std::size_t>(n) : 0;
  // Tested for zero because k - 1 would wrap around. Four items give 3 merges and 4 * 3 / 2 = 6
  // dissimilarities.
  const std::size_t merges = k > 0 ? k - 1 : 0;
  std::vector<double> dist(k * merges / 2);
  for (double& d : dist) d = in.Real();
  const std::vector<double> original = dist;
  std::vector<int> merge(2 * merges, -7), order(k, -7);
  std::vector<double> height(merges, -7.0);
  std::vector<int> plain_merge = merge, plain_order = order;
  std::vector<double> plain_height = height;
  Require(ClusterDistancesInWorkspace(workspace, &n, &linkage, dist.data(), merge.data(),
                                      height.data(), order.data(), &threads) == HEATCLUST_DONE,
          "a free workspace serves the call");
  // Must stand before the plain call, which uses dist as its working memory.
  Require(SameBits(dist, original), "the host's dissimilarities are only read");
  ClusterDistances(&n, &linkage, dist.data(), plain_merge.data(), plain_height.data(),
                   plain_order.data(), &threads);
  Require(merge == plain_merge && order == plain_order && SameBits(height, plain_height),
          "the one-dimension call in a workspace gives the plain call's bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  HeatclustWorkspace* workspace = WorkspaceCreate();
  Require(workspace != nullptr, "a workspace is made");
  static const int kTeams[] = {1, 2, 3, 8};
  const int steps = in.Count(1, 6);
  for (int step = 0; step < steps; ++step) {
    // Drawn anew for each step, so the team size can change while the workspace stays.
    const int threads = kTeams[in.Count(0, 3)];
    if (in.Byte() % 2 == 0) {
      TwoWayStep(workspace, in, threads);
    } else {
      OneDimensionStep(workspace, in, threads);
    }
  }
  // DONE here also shows that no earlier call left the workspace marked as in use, which would
  // return BUSY.
  Require(WorkspaceFree(workspace) == HEATCLUST_DONE, "a workspace no call holds is freed");
  return 0;
}
