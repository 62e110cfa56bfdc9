// SPDX-License-Identifier: MIT
#include "cli/clustering/clustering.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "agglomerative/cluster_data.h"
#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/base/number_format.h"
#include "cli/clustering/dimension_clustering.h"
#include "cli/clustering/given_tree.h"
#include "cli/clustering/own_dimension.h"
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
void CheckCutByHeight(const Hierarchy& h, const char* what, const std::string& k_option) {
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
    CheckCutByHeight(h, what, Named(row_side ? Asked::kRowK : Asked::kColK));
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
  throw InputError("the values are too large to cluster: a merge distance exceeds " +
                   SignificantText(kLargestDistance) +
                   ", the largest 32-bit float, in which the literal heights are held (try " +
                   Named(Asked::kScale) + " column or " + Named(Asked::kScale) + " row)");
}

// The machine's memory in bytes, or 0 when the system does not say.
double MachineBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<double>(pages) * static_cast<double>(page_size);
}

// One dimension's stored triangle, and with --optimal-order its kept copy
// and the ordering's 2.25 n^2 reals.
double TriangleBytes(int count, const ClusteringRequest& request) {
  const double square = static_cast<double>(count) * count;
  return 8.0 * (0.5 * square + (request.optimal_order ? (0.5 + 2.25) * square : 0.0));
}

// The matrix as read, the copy the library overwrites (or transposes), and
// the scaled values.
double MatrixBytes(const Table& table) {
  return 8.0 * 3 * table.rows * static_cast<double>(table.cols);
}

// What ClusterData itself holds beside the matrix: the centroids, and a
// few reals per item.
double DataPathBytes(int count, int coordinates) {
  return 8.0 * count * static_cast<double>(coordinates) + 200.0 * count;
}

// Why ClusterData cannot take the dimension, or "" when it can.
std::string DataPathRefusal(const std::vector<double>& values, const DimensionRequest& d,
                            const ClusteringRequest& request) {
  if (!d.distances_path.empty()) return "its dissimilarities are read from a file";
  if (request.optimal_order)
    return Named(Asked::kOptimalOrder) + " needs the stored dissimilarities";
  if (!ClusterDataRuns(d.metric_code, request.linkage_code)) {
    return request.method_name + " linkage with the " + d.metric_name +
           " metric needs the stored dissimilarities (from the data: single with any metric, "
           "ward.D2 with euclidean, centroid and median with sqeuclidean)";
  }
  const bool single = request.linkage_code == 2;
  if (!single &&
      !std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })) {
    return request.method_name + " from the data needs every value present (try " +
           Named(Asked::kImpute) + " row-mean)";
  }
  return "";
}

// Asking for more memory than the machine has would not fail cleanly: the
// allocation succeeds on credit and the process is killed once the pages
// are touched. The refusal says what would run in what the machine has.
void CheckMemory(const Table& table, const ClusteringRequest& request, bool rows_from_data,
                 bool cols_from_data) {
  const double available = MachineBytes();
  if (available <= 0) return;
  // A dimension kept in input order, or clustered from the data, stores none.
  const bool rows_none = rows_from_data || (request.independent && !request.row.tree);
  const bool cols_none = cols_from_data || (request.independent && !request.col.tree);
  const double share = StoredShare(request);
  const double rows_stored = rows_none ? 0.0 : share * TriangleBytes(table.rows, request);
  const double cols_stored = cols_none ? 0.0 : share * TriangleBytes(table.cols, request);
  const double needed = rows_stored + cols_stored + MatrixBytes(table);
  if (needed <= available) return;
  char message[200];
  (void)std::snprintf(message, sizeof message,
                      "clustering %d x %d needs %.1f GB for its distances, more than "
                      "the %.1f GB of this machine",
                      table.rows, table.cols, needed / 1e9, available / 1e9);
  const bool rows_big = rows_stored >= cols_stored;
  const int count = rows_big ? table.rows : table.cols;
  const int coordinates = rows_big ? table.cols : table.rows;
  const double lighter = MatrixBytes(table) + DataPathBytes(count, coordinates) +
                         TriangleBytes(rows_big ? table.cols : table.rows, request);
  char lighter_text[40];
  if (lighter >= 1e9) {
    (void)std::snprintf(lighter_text, sizeof lighter_text, "%.1f GB", lighter / 1e9);
  } else {
    (void)std::snprintf(lighter_text, sizeof lighter_text, "%.0f MB", std::ceil(lighter / 1e6));
  }
  throw std::runtime_error(
      std::string(message) + "; from the data (" + Named(Asked::kMemory) +
      " data, each dimension on its own) single " +
      "linkage with any metric, ward.D2 with euclidean and centroid and median with sqeuclidean " +
      "run in about " + lighter_text + "; " + request.method_name +
      (ClusterDataRuns(request.row.metric_code, request.linkage_code) && request.independent
           ? " from the data needs no " + Named(Asked::kOptimalOrder) + ", " +
                 Named(Asked::kRowDistances) + " or missing values"
           : " needs the distances") +
      ": heatclust-mpi, the distributed build, runs it across machines");
}

}  // namespace

int Hierarchy::FirstInversion() const {
  for (std::size_t t = 1; t < height.size(); ++t) {
    if (height[t] < height[t - 1]) return static_cast<int>(t);
  }
  return -1;
}

bool ClusterFromData(int count, const std::vector<double>& values, const DimensionRequest& d,
                     const ClusteringRequest& request, bool triangle_fits, const char* what) {
  if (request.memory == MemoryPath::kStored || !d.tree) return false;
  const std::string refusal = DataPathRefusal(values, d, request);
  if (request.memory == MemoryPath::kData) {
    if (!refusal.empty()) {
      throw InputError("cannot cluster the " + std::string(what) + " from the data (" +
                       Named(Asked::kMemory) + " data): " + refusal);
    }
    return true;
  }
  if (!refusal.empty()) return false;
  return !triangle_fits || (request.linkage_code == 2 && count >= kDataSingleFrom);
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
void ClusterTwoWay(const Table& table, const ClusteringRequest& request, Clustering& result) {
  const int n = table.rows;
  const int m = table.cols;
  const int total = n + m - 2;
  std::vector<double> data = table.values;  // the library overwrites its matrix
  std::vector<int> dimension(Size(total)), merge(2 * Size(total));
  std::vector<int> row_order(Size(n), 0), col_order(Size(m), 0);
  std::vector<double> height(Size(total)), distance(Size(total));
  const int dims[2] = {n, m};
  AgglomerateBothWays(request, dims, data.data(), dimension.data(), merge.data(), height.data(),
                      distance.data(), row_order.data(), col_order.data());
  // The entry leaves every buffer as it was when its working memory cannot be had.
  if (!IsPermutation(row_order) || !IsPermutation(col_order)) throw std::bad_alloc();

  result.dimension = dimension;
  result.merge_first.assign(merge.begin(), merge.begin() + total);
  result.merge_second.assign(merge.begin() + total, merge.end());
  CheckDistances(distance);
  result.height = height;
  result.distance = distance;
  const std::vector<double>& tree_height = request.heights == Heights::kLiteral ? height : distance;
  result.rows.order = row_order;
  result.cols.order = col_order;
  for (int t = 0; t < total; ++t) {
    Hierarchy& h = dimension[Size(t)] == 0 ? result.rows : result.cols;
    h.first.push_back(merge[Size(t)]);
    h.second.push_back(merge[Size(total + t)]);
    h.height.push_back(tree_height[Size(t)]);
  }
  if (MonotoneTwoWay(request.method_code)) {
    KeepFromFalling(result.rows.height);
    KeepFromFalling(result.cols.height);
  }
  if (!request.optimal_order) return;
  // The two-way trees are ordered for the plain Euclidean distances of
  // their dimension, the measure the two-way clustering starts from.
  const DimensionRequest euclidean;
  OrderOptimally(result.rows, DimensionDistances(table, true, euclidean, request.threads));
  OrderOptimally(result.cols, DimensionDistances(table, false, euclidean, request.threads));
}

// ClusterData's tree of one dimension, from its items' coordinates.
void ClusterDimensionFromData(Hierarchy& h, const std::vector<double>& values, int coordinates,
                              const DimensionRequest& d, const ClusteringRequest& request,
                              const char* what) {
  const int n = h.leaves;
  std::vector<int> merge(2 * Size(n - 1));
  std::vector<double> height(Size(n - 1));
  h.order.assign(Size(n), 0);
  const int dims[2] = {n, coordinates};
  ClusterData(dims, values.data(), &d.metric_code, &request.linkage_code, merge.data(),
              height.data(), h.order.data(), &request.threads);
  TakeTree(h, merge, height, what);
  h.from_data = true;
}

// One dimension's tree: the one given in a file, from the data
// (ClusterData), or clustered on its own from its dissimilarities
// (own_dimension.h: in this process, or over MPI ranks in heatclust-mpi).
void TreeOfDimension(const Table& table, const ClusteringRequest& request, bool rows,
                     bool from_data, Hierarchy& h) {
  const DimensionRequest& d = rows ? request.row : request.col;
  const std::string& given = rows ? request.row_tree_path : request.col_tree_path;
  if (d.tree && !given.empty()) {
    ReadGivenTree(h, given, rows ? table.row_names : table.col_names, rows);
    if (request.optimal_order) {
      OrderOptimally(h, DimensionDistances(table, rows, d, request.threads));
    }
    return;
  }
  if (d.tree && from_data) {
    if (rows) return ClusterDimensionFromData(h, table.values, table.cols, d, request, "rows");
    return ClusterDimensionFromData(h, Transposed(table), table.rows, d, request, "columns");
  }
  ClusterOnItsOwn(table, request, rows, h);
}

}  // namespace

Clustering ClusterTable(const Table& table, const ClusteringRequest& request) {
  bool rows_from_data = false;
  bool cols_from_data = false;
  if (request.independent) {
    const double available = MachineBytes();
    const auto fits = [&](int count) {
      return available <= 0 || TriangleBytes(count, request) + MatrixBytes(table) <= available;
    };
    rows_from_data =
        ClusterFromData(table.rows, table.values, request.row, request, fits(table.rows), "rows");
    cols_from_data = table.cols > 1 && ClusterFromData(table.cols, table.values, request.col,
                                                       request, fits(table.cols), "columns");
  }
  CheckMemory(table, request, rows_from_data, cols_from_data);
  Clustering result;
  result.rows.leaves = table.rows;
  result.cols.leaves = table.cols;
  if (request.independent) {
    TreeOfDimension(table, request, true, rows_from_data, result.rows);
    TreeOfDimension(table, request, false, cols_from_data, result.cols);
  } else {
    ClusterTwoWay(table, request, result);
  }
  if (result.rows.has_tree()) CutAndDraw(result.rows, request.row_cut, "rows", true);
  if (result.cols.has_tree()) CutAndDraw(result.cols, request.col_cut, "columns", false);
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
