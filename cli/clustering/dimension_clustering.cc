// SPDX-License-Identifier: MIT
#include "cli/clustering/dimension_clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <string>

#include "cli/base/input_error.h"
#include "cli/input/distance_file.h"
#include "interface/heatclust.h"

namespace heatclust::cli {
namespace {

// Supplies the steps that give one dimension of a table its tree. Dissimilarities are read from a
// file or computed into a condensed triangle, a library entry merges them, and its buffers are
// checked and copied into a Hierarchy. No status is read from the entries: failure shows in what
// they leave in buffers filled beforehand with zeros or a marked NaN, and becomes std::bad_alloc.
// Leaf ordering needs a finished tree and must precede cutting, since cluster limits and
// memberships follow the leaf order.
std::size_t Size(int count) { return static_cast<std::size_t>(count); }

}  // namespace

std::vector<double> Transposed(const Table& table) {
  std::vector<double> t(table.values.size());
  for (int j = 0; j < table.cols; ++j) {
    // Column-major with the table's columns as items: in a 2 x 3 table, row 1, column 2 (from 0)
    // lands at 2 + 1 * 3 = 5.
    for (int i = 0; i < table.rows; ++i) t[Size(j) + Size(i) * Size(table.cols)] = table.at(i, j);
  }
  return t;
}

bool IsPermutation(const std::vector<int>& order) {
  std::vector<char> seen(order.size(), 0);
  for (const int leaf : order) {
    // The range tests come first so that the index into seen is valid. With n entries, none out of
    // range or repeated, every leaf occurs exactly once.
    if (leaf < 1 || Size(leaf) > order.size() || seen[Size(leaf - 1)]) return false;
    seen[Size(leaf - 1)] = 1;
  }
  return true;
}

Distances DimensionDistances(const Table& table, bool rows, const DimensionOptions& d,
                             int threads) {
  const int count = rows ? table.rows : table.cols;
  if (!d.distances_path.empty()) {
    const std::vector<double> read =
        ReadDistanceFile(d.distances_path, count, rows ? "--row-distances" : "--col-distances",
                         rows ? "rows" : "columns");
    return Distances(read.begin(), read.end());
  }
  const std::vector<double> transposed = rows ? std::vector<double>() : Transposed(table);
  const int dims[2] = {count, rows ? table.cols : table.rows};
  // Widening before multiplying keeps large counts from overflowing int; 4 items take 4 * 3 / 2 =
  // 6 values. At least 2 items are needed, or front() and back() below have no element.
  Distances distances(Size(count) * Size(count - 1) / 2);
  // The entry writes every value, or nothing when its memory cannot be
  // had: a NaN whose payload no computation makes, at both ends, shows
  // which.
  constexpr std::uint64_t kUnwritten = 0x7ff4'0000'dead'0001;
  const auto bits = [](double value) {
    std::uint64_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
  };
  double unwritten = 0;
  std::memcpy(&unwritten, &kUnwritten, sizeof unwritten);
  // Bits are compared because a NaN never equals itself under ==.
  const auto untouched = [&](double value) { return bits(value) == kUnwritten; };
  distances.front() = unwritten;
  distances.back() = unwritten;
  RowDistances(dims, rows ? table.values.data() : transposed.data(), &d.metric_code,
               distances.data(), &threads);
  if (untouched(distances.front()) || untouched(distances.back())) throw std::bad_alloc();
  return distances;
}

void ClusterDimension(Hierarchy& h, Distances& distances, const Options& options,
                      const char* what) {
  const int n = h.leaves;
  std::vector<int> merge(2 * Size(n - 1));
  std::vector<double> height(Size(n - 1));
  // Zeros are no valid order, so TakeTree can tell whether the entry wrote anything.
  h.order.assign(Size(n), 0);
  ClusterDistances(&n, &options.linkage_code, distances.data(), merge.data(), height.data(),
                   h.order.data(), &options.threads);
  TakeTree(h, merge, height, what);
}

void TakeTree(Hierarchy& h, const std::vector<int>& merge, const std::vector<double>& height,
              const char* what) {
  const int n = h.leaves;
  // The entries write nothing when their working memory cannot be had.
  if (!IsPermutation(h.order)) throw std::bad_alloc();
  // merge holds two columns of n - 1: for 4 leaves, entries 0 to 2 are first members and 3 to 5
  // second.
  h.first.assign(merge.begin(), merge.begin() + (n - 1));
  h.second.assign(merge.begin() + (n - 1), merge.end());
  h.height = height;
  const auto undefined = std::find_if(height.begin(), height.end(),
                                      [](double value) { return !std::isfinite(value); });
  if (undefined == height.end()) return;
  const auto count =
      std::count_if(undefined, height.end(), [](double value) { return !std::isfinite(value); });
  throw InputError("cannot cluster the " + std::string(what) + ": " + std::to_string(count) +
                   " of their merges join groups with no defined dissimilarity between them (" +
                   what +
                   " that share no present value, that are constant under a correlation, or "
                   "whose dissimilarity exceeds the largest double); --impute row-mean or "
                   "another metric may help");
}

void OrderOptimally(Hierarchy& h, const Distances& distances) {
  const int n = h.leaves;
  std::vector<int> merge(h.first);
  merge.insert(merge.end(), h.second.begin(), h.second.end());
  std::vector<int> order(Size(n), 0);
  OptimalLeafOrder(&n, merge.data(), distances.data(), order.data());
  // Zeros: memory could not be had (the tree is the library's own).
  if (!IsPermutation(order)) throw std::bad_alloc();
  // Assigned only after the check, so a failure leaves the earlier order in place.
  h.order = order;
}

void KeepInputOrder(Hierarchy& h) {
  h.first.clear();
  h.second.clear();
  h.height.clear();
  h.order.resize(Size(h.leaves));
  std::iota(h.order.begin(), h.order.end(), 1);
  h.lines.clear();
  // With no merges has_tree() is false and ClusterTable skips the cut, so the one cluster holding
  // every leaf is set here.
  h.limits.assign(Size(h.leaves), 0.0);
  h.limits[0] = 1.0;
  h.membership.assign(Size(h.leaves), 1);
  h.clusters = 1;
  h.cut = 0;
}

}  // namespace heatclust::cli
