// SPDX-License-Identifier: MIT
// Agl on buffers of exactly their documented sizes, filled with arbitrary
// reals under any method code. The call must return with n + m - 2 merges,
// every row and column merged once, and leaf orders that are permutations,
// and every output must equal, bit for bit, the literal algorithm's.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "agglomerative/internal/agl_fast.h"
#include "agglomerative/internal/agl_literal.h"
#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

namespace {

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

// Compares bytes, so equal NaNs match and 0.0 differs from -0.0. The empty case is settled first
// because data() may then be null.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Replays the merges of one dimension, which share the arrays with the other's. The two members of
// merge t are at t and total + t: a negative one is a leaf, a positive one the cluster made by
// that numbered merge of the same dimension. For k = 3, the merges (-1, -2) and (-3, 1) use each
// leaf once and cluster 1 once, and made ends at 2.
void CheckDimension(const std::vector<int>& dimension, const std::vector<int>& merge, int flag,
                    int k, const std::vector<int>& order) {
  const size_t total = dimension.size();
  // Leaves count from 1 to k and clusters from 1 to k - 1; slot 0 stays unused in both.
  std::vector<int> leaf_used(static_cast<size_t>(k) + 1, 0);
  std::vector<int> cluster_used(static_cast<size_t>(k), 0);
  int made = 0;
  for (size_t t = 0; t < total; ++t) {
    Require(dimension[t] == 0 || dimension[t] == 1, "dimension flag is 0 or 1");
    if (dimension[t] != flag) continue;
    // Counts only this dimension's merges and goes up before the members are checked, so member <
    // made shuts out the merge itself. At the first merge made is 1 and only leaves pass.
    ++made;
    for (int member : {merge[t], merge[total + t]}) {
      if (member < 0) {
        Require(-member <= k, "leaf number in range");
        Require(++leaf_used[static_cast<size_t>(-member)] == 1, "each leaf merged once");
      } else {
        // A member of 0 lands here too and fails, being neither a leaf nor a cluster.
        Require(member >= 1 && member < made, "cluster refers to an earlier merge");
        Require(++cluster_used[static_cast<size_t>(member)] == 1, "each cluster merged once");
      }
    }
  }
  // Together with the checks above this proves one complete tree: k - 1 merges have 2k - 2
  // members, exactly the k leaves and the k - 2 clusters before the last, so none can be left
  // over.
  Require(made == k - 1, "k - 1 merges in each dimension");
  // Sorted as a copy and compared with 1 to k, which catches a missing, repeated or out-of-range
  // leaf alike.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(static_cast<size_t>(k));
  std::iota(expected.begin(), expected.end(), 1);
  Require(sorted == expected, "leaf order is a permutation");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  // One value in 16 of the first byte tries this path. The counts run from -3 to 1, and if both
  // come out as 1 the input goes on to the ordinary test below.
  if (in.Byte() % 16 == 0) {
    // A count below 1: every buffer is empty and nothing may be touched.
    const int dims[2] = {in.Count(0, 4) - 3, in.Count(0, 4) - 3};
    if (dims[0] < 1 || dims[1] < 1) {
      Agl(nullptr, nullptr, nullptr, nullptr, dims, nullptr, nullptr, nullptr);
      return 0;
    }
  }
  const int n = in.Count(1, 12);
  const int m = in.Count(1, 12);
  const int method = in.Count(0, 10) - 2;  // -2 .. 8: unknown codes are Ward
  // 0 for a 1 x 1 matrix, which leaves the merge buffers empty but still has one row and one
  // column to order.
  const int total = n + m - 2;
  std::vector<double> data(static_cast<size_t>(n) * static_cast<size_t>(m));
  for (double& x : data) x = in.Real();
  // Each run overwrites its matrix, so the copies are taken before the first one. The original
  // stays const for the team run further down.
  std::vector<double> literal_data = data;
  const std::vector<double> original = data;
  std::vector<double> with_data = data;

  std::vector<int> dimension(static_cast<size_t>(total)), merge(2 * static_cast<size_t>(total));
  std::vector<int> rows(static_cast<size_t>(n)), cols(static_cast<size_t>(m));
  std::vector<double> height(static_cast<size_t>(total));
  const int dims[2] = {n, m};
  Agl(dimension.data(), &method, merge.data(), height.data(), dims, rows.data(), cols.data(),
      data.data());

  // Flag 0 marks a merge of rows and flag 1 a merge of columns. The structure is checked before
  // the comparison, so a broken tree is reported as such.
  CheckDimension(dimension, merge, 0, n, rows);
  CheckDimension(dimension, merge, 1, m, cols);

  std::vector<int> literal_dimension(dimension.size()), literal_merge(merge.size());
  std::vector<int> literal_rows(rows.size()), literal_cols(cols.size());
  std::vector<double> literal_height(height.size()), literal_distance(height.size());
  heatclust::AglLiteral(literal_dimension.data(), method, literal_merge.data(),
                        literal_height.data(), literal_distance.data(), n, m, literal_rows.data(),
                        literal_cols.data(), literal_data.data());
  Require(literal_dimension == dimension && literal_merge == merge && literal_rows == rows &&
              literal_cols == cols,
          "merges and leaf orders equal the literal algorithm's");
  // The overwritten matrix is an output too, and is compared along with the heights.
  Require(SameBits(literal_height, height) && SameBits(literal_data, data),
          "heights and data equal the literal algorithm's bit for bit");

  // AglDistances: the same outputs, and the literal's distances.
  std::vector<int> with_dimension(dimension.size()), with_merge(merge.size());
  std::vector<int> with_rows(rows.size()), with_cols(cols.size());
  std::vector<double> with_height(height.size()), with_distance(height.size());
  // From 0 to 9, so a count of no threads is tried as well; the outputs may not depend on it.
  const int threads = in.Count(0, 9);
  AglDistances(with_dimension.data(), &method, with_merge.data(), with_height.data(),
               with_distance.data(), dims, with_rows.data(), with_cols.data(), with_data.data(),
               &threads);
  Require(with_dimension == dimension && with_merge == merge && with_rows == rows &&
              with_cols == cols && SameBits(with_height, height) && SameBits(with_data, data),
          "AglDistances gives Agl's outputs bit for bit");
  // Agl returns no distances, so the literal run is the only reference for them.
  Require(SameBits(with_distance, literal_distance),
          "AglDistances gives the literal algorithm's distances bit for bit");

  // A team below the entry, whose core cap would leave a 2-core machine
  // only teams of 2; dimensions of fewer positions than members included.
  static const int kTeams[] = {1, 2, 3, 8};
  heatclust::AglOptions options;
  options.threads = kTeams[in.Count(0, 3)];
  options.parallel_from = 0;
  // Blocks of 1 to 8 positions against dimensions of 1 to 12, so a dimension may fit in one block
  // or be cut into several, the last one partly filled.
  options.block_positions = in.Count(1, 8);
  // By now data holds what Agl left in it, so this run starts from the saved input.
  std::vector<double> team_data = original;
  std::vector<int> team_dimension(dimension.size()), team_merge(merge.size());
  std::vector<int> team_rows(rows.size()), team_cols(cols.size());
  std::vector<double> team_height(height.size()), team_distance(height.size());
  heatclust::AglFast(team_dimension.data(), method, team_merge.data(), team_height.data(),
                     team_distance.data(), n, m, team_rows.data(), team_cols.data(),
                     team_data.data(), options);
  Require(team_dimension == dimension && team_merge == merge && team_rows == rows &&
              team_cols == cols && SameBits(team_height, height) && SameBits(team_data, data) &&
              SameBits(team_distance, literal_distance),
          "a team of threads gives the literal algorithm's outputs bit for bit");
  return 0;
}
