// SPDX-License-Identifier: MIT
// Both row-clustering entries on buffers of exactly their documented sizes,
// with arbitrary reals and counts (negative column counts included). The
// tree must be a complete history of the rows with a leaf order that is a
// permutation, and the fast merge loop must choose exactly the pairs of the
// map-based one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "biclust/internal/biclust_fast.h"
#include "biclust/internal/biclust_literal.h"
#include "fuzz/fuzz_input.h"
#include "interface/heatclust.h"

using heatclust::fuzz::FuzzInput;
using heatclust::fuzz::Require;

// Runs both entries on the same matrix, checks the tree the second returns, then compares the two
// merge loops directly. The loops take the matrix after both entries have had it, so the first
// check, that the data is unchanged, comes before the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzInput in(bytes, size);
  const int rows = in.Count(0, 22) - 2;
  const int cols = in.Count(0, 10) - 2;
  // Clamped for the buffer sizes only; dims and the view below keep the signed counts. With 3 rows
  // and -1 columns the matrix is empty, yet 2 merges are still expected.
  const size_t r = static_cast<size_t>(std::max(rows, 0));
  const size_t c = static_cast<size_t>(std::max(cols, 0));
  std::vector<double> data(r * c);
  for (double& x : data) x = in.Real();
  const std::vector<double> original = data;
  const int dims[2] = {rows, cols};

  ProcessBiClustering(dims, data.data());
  Require(data.size() == 0 ||
              std::memcmp(data.data(), original.data(), data.size() * sizeof(double)) == 0,
          "ProcessBiClustering leaves the data as it was");

  // Without the test, r - 1 would wrap to a huge size when there are no rows.
  const size_t merges = r > 0 ? r - 1 : 0;
  std::vector<int> merge(2 * merges), order(r);
  std::vector<double> height(merges);
  ProcessBiClusteringTree(dims, data.data(), merge.data(), height.data(), order.data());
  // Without rows the calls above only had to return; there is no tree to check. A column count
  // below 1 does not stop here.
  if (rows < 1) return 0;

  std::vector<int> leaf_used(r + 1, 0), cluster_used(r, 0);
  for (size_t t = 0; t < merges; ++t) {
    for (int member : {merge[t], merge[merges + t]}) {
      if (member < 0) {
        Require(static_cast<size_t>(-member) <= r, "row number in range");
        Require(++leaf_used[static_cast<size_t>(-member)] == 1, "each row merged once");
      } else {
        // t counts from 0, so merge t may name clusters 1 to t, and the first merge only rows. The
        // r - 1 merges have 2r - 2 members, just enough for r rows and the r - 2 clusters before
        // the last, so using none twice means using them all.
        Require(member >= 1 && static_cast<size_t>(member) <= t, "merge refers to an earlier one");
        Require(++cluster_used[static_cast<size_t>(member)] == 1, "each cluster merged once");
      }
    }
  }
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(r);
  std::iota(expected.begin(), expected.end(), 1);
  Require(sorted == expected, "leaf order is a permutation");

  const R::Matrix2D<double> view{data.data(), rows, cols};
  const auto fast = heatclust::BiClustFastMerges(view);
  const auto literal = heatclust::BiClustLiteralMerges(view);
  Require(fast.size() == literal.size(), "same number of merges");
  for (size_t t = 0; t < fast.size(); ++t) {
    Require(fast[t].first == literal[t].first && fast[t].second == literal[t].second,
            "same pair in every merge");
    // NaN never equals itself, so two NaN distances are accepted as agreement. Unlike the byte
    // comparison of the data, == also takes 0.0 and -0.0 as the same.
    Require(fast[t].distance == literal[t].distance ||
                (std::isnan(fast[t].distance) && std::isnan(literal[t].distance)),
            "same distance in every merge");
  }
  return 0;
}
