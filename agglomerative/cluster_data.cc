// SPDX-License-Identifier: MIT
// ClusterData: the one-dimension clustering from the data, for C hosts
// (interface/heatclust.h) and C++ hosts (cluster_data.h).
#include "agglomerative/cluster_data.h"

#include <cmath>
#include <cstddef>

#include "agglomerative/internal/data_centroid_linkage.h"
#include "agglomerative/internal/data_single_linkage.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/thread_team.h"
#include "interface/heatclust.h"
#include "interface/internal/entry_guard.h"

namespace {

// Checks a clustering request and hands it to one of two routines that work from the data: single
// linkage, or the one shared by ward.D2, centroid and median. The pair, the row count and, except
// for single linkage, the values are checked before any output is written. The C entry unpacks its
// pointers, calls the C++ overload and drops its answer.
bool AllFinite(const double* data, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (!std::isfinite(data[k])) return false;
  }
  return true;
}

}  // namespace

bool ClusterData(int n, int m, const double* data, int metric, int linkage, int* merge,
                 double* height, int* order, int threads) {
  if (n < 1 || !ClusterDataRuns(metric, linkage)) return false;
  const int cols = m < 0 ? 0 : m;
  const bool single = linkage == heatclust::kHclustSingle;
  // The product is formed in size_t because 50,000 x 50,000 values already exceed a 32-bit int.
  // With no columns the count is 0 and the check passes.
  if (!single && !AllFinite(data, static_cast<std::size_t>(n) * static_cast<std::size_t>(cols))) {
    return false;
  }
  // A single row makes no merge, so merge and height stay unwritten; the checks above still apply
  // to it.
  if (n == 1) {
    order[0] = 1;
    return true;
  }
  const int team = heatclust::TeamSize(threads, n / heatclust::kDataRowsPerMember + 1);
  if (single) {
    heatclust::SingleLinkageFromData(n, cols, data, metric, merge, height, order, team);
  } else {
    heatclust::CentroidLinkageFromData(n, cols, data, linkage, merge, height, order, team);
  }
  return true;
}

extern "C" void ClusterData(const int* dims, const double* data, const int* metric,
                            const int* linkage, int* merge, double* height, int* order,
                            const int* threads) {
  heatclust::RunEntry([&] {
    (void)ClusterData(dims[0], dims[1], data, *metric, *linkage, merge, height, order, *threads);
  });
}
