// SPDX-License-Identifier: MIT
// The plain-named entries that cluster one dimension on its own: distances
// between rows, clustering of a condensed dissimilarity array, and the
// optimal leaf order of a tree.
#include <algorithm>
#include <cstddef>
#include <limits>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/hclust.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/leaf_order.h"
#include "agglomerative/internal/pair_metrics.h"
#include "agglomerative/internal/row_distances.h"
#include "agglomerative/internal/thread_team.h"
#include "agglomerative/internal/workspace.h"
#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"

// Fills distances with one entry per pair of rows, so the array must hold r(r-1)/2 values: 6 for 4
// rows. With fewer than two rows there is no pair and nothing is written. A negative column count
// is taken as zero.
extern "C" void RowDistances(const int* dims, const double* data, const int* metric,
                             double* distances, const int* threads) {
  const int r = dims[0];
  const int c = dims[1] < 0 ? 0 : dims[1];
  if (r < 2) return;
  const std::size_t pairs = heatclust::CondensedTriangle::PairCount(r);
  if (!heatclust::IsRowMetric(*metric)) {
    // An unknown metric is reported through the output itself: every pair becomes NaN, so no stale
    // value can pass for a distance.
    std::fill(distances, distances + pairs, std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const int team = heatclust::TeamSize(*threads, heatclust::RowGroups(r));
  heatclust::RunEntry([&] { heatclust::RowDistances(r, c, data, *metric, distances, team); });
}

namespace {

// Whether ClusterDistances has a clustering to make of n items; n = 1 is
// made here (order {1}).
bool NeedsClustering(int n, int linkage, int* order) {
  if (n < 1 || !heatclust::IsHclustMethod(linkage)) return false;
  if (n == 1) {
    order[0] = 1;
    return false;
  }
  return true;
}

heatclust::HclustOptions ClusterDistancesOptions(int n, int threads) {
  heatclust::HclustOptions options;
  options.threads = heatclust::TeamSize(threads, heatclust::UsefulMembers(n, options));
  return options;
}

}  // namespace

extern "C" void ClusterDistances(const int* n, const int* linkage, double* distances, int* merge,
                                 double* height, int* order, const int* threads) {
  if (!NeedsClustering(*n, *linkage, order)) return;
  const heatclust::HclustOptions options = ClusterDistancesOptions(*n, *threads);
  heatclust::RunEntry(
      [&] { heatclust::Hclust(*n, *linkage, distances, merge, height, order, options); });
}

extern "C" int ClusterDistancesInWorkspace(HeatclustWorkspace* workspace, const int* n,
                                           const int* linkage, const double* distances, int* merge,
                                           double* height, int* order, const int* threads) {
  const heatclust::WorkspaceClaim claim(workspace);
  if (!claim.held()) return heatclust::WorkspaceClaim::Refusal(workspace);
  if (!NeedsClustering(*n, *linkage, order)) return HEATCLUST_DONE;
  const heatclust::HclustOptions options = ClusterDistancesOptions(*n, *threads);
  // The clustering overwrites its triangle: here the workspace's copy, on
  // pages that earlier calls have already had supplied (and huge ones where
  // the system grants them), while the host's stays as it was.
  const bool ran = heatclust::EntryRan([&] {
    heatclust::HclustInCopy(*n, *linkage, distances, workspace->memory, merge, height, order,
                            options);
  });
  return ran ? HEATCLUST_DONE : HEATCLUST_OUT_OF_MEMORY;
}

extern "C" void OptimalLeafOrder(const int* n, const int* merge, const double* distances,
                                 int* order) {
  const int leaves = *n;
  if (leaves < 1) return;
  if (leaves == 1) {
    order[0] = 1;
    return;
  }
  heatclust::RunEntry([&] {
    // The merge table is checked before it is walked. If it is no tree, order becomes all zeros,
    // which no valid order contains because leaves count from 1.
    if (heatclust::IsTree(leaves, merge)) {
      heatclust::OptimalLeafOrder(leaves, merge, distances, order);
    } else {
      std::fill(order, order + leaves, 0);
    }
  });
}
