// SPDX-License-Identifier: MIT
#include "cli/clustering.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "cli/dimension_clustering.h"
#include "cli/given_tree.h"
#include "cli/input_error.h"
#include "cli/number_format.h"
#include "cli/own_dimension.h"
#include "interface/heatclust.h"

namespace heatclust::cli {
namespace {

std::size_t Size(int count) { return static_cast<std::size_t>(count); }

// The library's one rule for the height that cuts a tree into k clusters.
double HeightForClusters(const Hierarchy& h, int k) {
  const int merges = h.merges();
  double cut = 0;
  CutHeight(&merges, h.height.data(), &k, &cut);
  return cut;
}

// R's cutree refuses a cut at a height for a tree whose heights decrease:
// no height then separates the merges made before from those made after.
void CheckCutByHeight(const Hierarchy& h, const char* what, const char* k_option) {
  const int t = h.FirstInversion();
  if (t < 0) return;
  throw InputError("cannot cut the " + std::string(what) +
                   " at a height: their merge heights decrease at merge " + std::to_string(t + 1) +
                   " (" + SignificantText(h.height[Size(t)]) + " after " +
                   SignificantText(*std::max_element(h.height.begin(), h.height.begin() + t)) +
                   "), as centroid linkage can make them; cut into clusters with " + k_option +
                   " instead");
}

void CutAndDraw(Hierarchy& h, const Cut& cut, const char* what, bool row_side) {
  if (cut.height) {
    CheckCutByHeight(h, what, row_side ? "--row-k" : "--col-k");
    h.cut = *cut.height;
  } else {
    int k = *cut.clusters;
    if (k > h.leaves) {
      if (cut.given) {
        throw InputError("cannot cut the " + std::string(what) + " into " + std::to_string(k) +
                         " clusters: there are only " + std::to_string(h.leaves) + " " + what);
      }
      k = h.leaves;
    }
    h.requested_clusters = k;
    h.cut = HeightForClusters(h, k);
  }

  const int merges = h.merges();
  std::vector<double> merge(2 * Size(merges));
  for (int t = 0; t < merges; ++t) {
    merge[Size(t)] = h.first[Size(t)];
    merge[Size(merges + t)] = h.second[Size(t)];
  }
  h.lines.assign(16 * Size(merges), 0.0);
  h.limits.assign(Size(h.leaves), 0.0);
  (row_side ? ProcessRightSideDendrogram : ProcessColDendrogram)(
      &merges, merge.data(), h.height.data(), h.order.data(), &h.cut, h.lines.data(),
      h.limits.data());

  // With no merge above the cut the whole tree is one cluster, and the
  // entry marks nothing; the heat map still shows that one cluster.
  if (std::find(h.limits.begin(), h.limits.end(), 1.0) == h.limits.end()) h.limits[0] = 1.0;
  h.membership.assign(Size(h.leaves), 0);
  int cluster = 0;
  for (int slot = 0; slot < h.leaves; ++slot) {
    if (h.limits[Size(slot)] == 1.0) ++cluster;
    h.membership[Size(h.order[Size(slot)] - 1)] = cluster;
  }
  h.clusters = cluster;
}

// Every number the user sees stays finite: the distances, and the literal
// heights, which hold the previous height in a 32-bit float. Beyond the
// largest float (or with distances that overflowed to infinity, making the
// library force merges) the trees would show made-up heights.
void CheckDistances(const std::vector<double>& distance) {
  const auto beyond = [](double d) { return !(std::fabs(d) <= kLargestDistance); };
  if (std::none_of(distance.begin(), distance.end(), beyond)) return;
  throw InputError(
      "the values are too large to cluster: a merge distance exceeds " +
      SignificantText(kLargestDistance) +
      ", the largest 32-bit float, in which the literal heights are held (try --scale column "
      "or --scale row)");
}

// Asking for more memory than the machine has would not fail cleanly: the
// allocation succeeds on credit and the process is killed once the pages
// are touched.
void CheckMemory(const Table& table, const Options& options) {
  const double needed = ClusteringBytes(table.rows, table.cols, options);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return;
  const double available = static_cast<double>(pages) * static_cast<double>(page_size);
  if (needed > available) {
    char message[160];
    (void)std::snprintf(message, sizeof message,
                        "clustering %d x %d needs %.1f GB for its distances, more than "
                        "the %.1f GB of this machine",
                        table.rows, table.cols, needed / 1e9, available / 1e9);
    throw std::runtime_error(message);
  }
}

}  // namespace

int Hierarchy::FirstInversion() const {
  for (std::size_t t = 1; t < height.size(); ++t) {
    if (height[t] < height[t - 1]) return static_cast<int>(t);
  }
  return -1;
}

namespace {

// Whether the two-way method's tree cannot invert: every code but
// centroid's (2), since each of the others leaves a merged cluster no
// closer to the rest than its parts were.
bool MonotoneTwoWay(int method_code) { return method_code != 2; }

// A dimension's part of the two-way sequence keeps the library's merge
// order, but its heights can still dip: a merge below the previous one by
// rounding (single linkage's (dA + dB)/2 - |dA - dB|/2 may land one ulp
// under min(dA, dB)), or an earlier merge of the other dimension having
// moved the cluster means before this dimension's first merge. Where the
// method cannot invert, each merge is reported at the running maximum, the
// least height that keeps the tree a tree (every cut by height valid) and
// changes no height that was already in order.
void KeepFromFalling(std::vector<double>& height) {
  for (std::size_t t = 1; t < height.size(); ++t) height[t] = std::max(height[t], height[t - 1]);
}

// Both dimensions at once with AglDistances; the trees are the dimensions'
// parts of its one merge sequence.
void ClusterTwoWay(const Table& table, const Options& options, Clustering& result) {
  const int n = table.rows;
  const int m = table.cols;
  const int total = n + m - 2;
  std::vector<double> data = table.values;  // the library overwrites its matrix
  std::vector<int> dimension(Size(total)), merge(2 * Size(total));
  std::vector<int> row_order(Size(n), 0), col_order(Size(m), 0);
  std::vector<double> height(Size(total)), distance(Size(total));
  const int dims[2] = {n, m};
  AglDistances(dimension.data(), &options.method_code, merge.data(), height.data(), distance.data(),
               dims, row_order.data(), col_order.data(), data.data(), &options.threads);
  // The entry leaves every buffer as it was when its working memory cannot be had.
  if (!IsPermutation(row_order) || !IsPermutation(col_order)) throw std::bad_alloc();

  result.dimension = dimension;
  result.merge_first.assign(merge.begin(), merge.begin() + total);
  result.merge_second.assign(merge.begin() + total, merge.end());
  CheckDistances(distance);
  result.height = height;
  result.distance = distance;
  const std::vector<double>& tree_height = options.heights == Heights::kLiteral ? height : distance;
  result.rows.order = row_order;
  result.cols.order = col_order;
  for (int t = 0; t < total; ++t) {
    Hierarchy& h = dimension[Size(t)] == 0 ? result.rows : result.cols;
    h.first.push_back(merge[Size(t)]);
    h.second.push_back(merge[Size(total + t)]);
    h.height.push_back(tree_height[Size(t)]);
  }
  if (MonotoneTwoWay(options.method_code)) {
    KeepFromFalling(result.rows.height);
    KeepFromFalling(result.cols.height);
  }
  if (!options.optimal_order) return;
  // The two-way trees are ordered for the plain Euclidean distances of
  // their dimension, the measure the two-way clustering starts from.
  const DimensionOptions euclidean;
  OrderOptimally(result.rows, DimensionDistances(table, true, euclidean, options.threads));
  OrderOptimally(result.cols, DimensionDistances(table, false, euclidean, options.threads));
}

// One dimension's tree: the one given in a file, or clustered on its own
// (own_dimension.h: in this process, or over MPI ranks in heatclust-mpi).
void TreeOfDimension(const Table& table, const Options& options, bool rows, Hierarchy& h) {
  const DimensionOptions& d = rows ? options.row : options.col;
  const std::string& given = rows ? options.row_tree_path : options.col_tree_path;
  if (!d.tree || given.empty()) return ClusterOnItsOwn(table, options, rows, h);
  ReadGivenTree(h, given, rows ? table.row_names : table.col_names, rows);
  if (options.optimal_order) OrderOptimally(h, DimensionDistances(table, rows, d, options.threads));
}

}  // namespace

Clustering ClusterTable(const Table& table, const Options& options) {
  CheckMemory(table, options);
  Clustering result;
  result.rows.leaves = table.rows;
  result.cols.leaves = table.cols;
  if (options.independent) {
    TreeOfDimension(table, options, true, result.rows);
    TreeOfDimension(table, options, false, result.cols);
  } else {
    ClusterTwoWay(table, options, result);
  }
  if (result.rows.has_tree()) CutAndDraw(result.rows, options.row_cut, "rows", true);
  if (result.cols.has_tree()) CutAndDraw(result.cols, options.col_cut, "columns", false);
  return result;
}

std::vector<Rectangle> ClusterRectangles(const Clustering& clustering, double left, double top,
                                         double width, double height) {
  const Hierarchy& rows = clustering.rows;
  const Hierarchy& cols = clustering.cols;
  const int dims[2] = {rows.leaves, cols.leaves};
  const double extent[2] = {height, width};
  const double origin[2] = {top, left};
  const int count = rows.clusters * cols.clusters;
  std::vector<double> rects(7 * Size(count));
  const int one_colour_each = 0;
  ProcessClusterOnRect(dims, extent, origin, rows.limits.data(), cols.limits.data(), rects.data(),
                       &one_colour_each);
  std::vector<Rectangle> result;
  result.reserve(Size(count));
  for (int r = 0; r < count; ++r) {
    auto at = [&](int column) { return rects[Size(r) + Size(column) * Size(count)]; };
    result.push_back({at(0), at(1), at(2), at(3), at(4), at(5), at(6)});
  }
  return result;
}

}  // namespace heatclust::cli
