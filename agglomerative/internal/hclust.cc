// SPDX-License-Identifier: MIT
#include "agglomerative/internal/hclust.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "agglomerative/extract.h"
#include "agglomerative/internal/agl_passes.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/hclust_member_order.h"
#include "agglomerative/internal/hclust_state.h"
#include "agglomerative/internal/hclust_update.h"
#include "agglomerative/internal/height.h"
#include "agglomerative/internal/single_linkage.h"
#include "agglomerative/internal/workers.h"

namespace heatclust {
namespace {

// Every row's nearest later partner, ward.D2's squares taken first, the
// triangle copied from `source` first when it is not null: each part
// copies and squares the rows it then scans, so one hand-off and one pass
// over the memory do all three.
void BuildNearest(Clusters& c, bool square, const double* source, Workers& workers) {
  CondensedTriangle& d = c.d;
  const int k = c.count;
  const int parts = workers.PartsFor(d.size());
  workers.team.ForEach(parts, [&](int part, int) {
    const simd::PairRows rows = Workers::RowShare(k, part, parts);
    if (square || source != nullptr) {
      const std::size_t begin = CondensedTriangle::RowStart(k, rows.begin);
      const std::size_t end = rows.end >= k ? d.size() : CondensedTriangle::RowStart(k, rows.end);
      double* values = d.data();
      const double* from = source != nullptr ? source : values;
      if (square) {
        for (std::size_t i = begin; i < end; ++i) values[i] = from[i] * from[i];
      } else {
        std::copy(from + begin, from + end, values + begin);
      }
    }
    c.nearest.ScanRows(d, rows.begin, rows.end);
  });
  c.nearest.BuildTree();
}

// When no pair is a candidate any more (every remaining value NaN,
// infinite or the largest double), the two lowest active positions merge.
ClosestPair Forced(const Clusters& c) {
  // At least two positions are active whenever a merge is due, so the next one exists, and it is
  // the higher, as a < b requires.
  const int a = c.first_active;
  return ClosestPair{kForcedDistance, a, c.next_active[a]};
}

// Hclust in `dist` when `memory` is null; otherwise in memory from `memory`,
// filled from `source`.
void Cluster(int n, int method, double* dist, const double* source, PageRegion* memory, int* merge,
             double* height, int* order, const HclustOptions& options) {
  Workers workers(options.threads, n, options.parallel_from, options.block_positions);
  const double* given = memory != nullptr ? source : dist;
  // The spanning tree only reads the dissimilarities: the host's own do.
  if (method == kHclustSingle &&
      SingleLinkageBySpanningTree(n, given, merge, height, order, workers)) {
    return;
  }
  double* triangle =
      memory != nullptr ? memory->Reserve(CondensedTriangle::PairCount(n), SystemPages()) : dist;
  Clusters c(n, triangle);
  BuildNearest(c, method == kHclustWardD2, memory != nullptr ? source : nullptr, workers);
  const std::ptrdiff_t merges = n - 1;
  for (int r = 1; r <= merges; ++r) {
    ClosestPair best = c.nearest.Top(c.d, [&](int p) {
      return RescanRow(c.d, p, workers, c.next_active.data(), c.active_count);
    });
    if (best.first < 0) best = Forced(c);
    const int a = best.first;
    const int b = best.second;
    const Link link = InROrder(c.member[a], c.member[b]);
    c.links[r] = link;
    merge[r - 1] = link.first;
    merge[merges + r - 1] = link.second;
    height[r - 1] = method == kHclustWardD2 ? std::sqrt(best.value) : best.value;

    UpdateClusters(c, a, b, method, workers);
    c.member[b] = r;
    c.size[b] = c.size[a] + c.size[b];
    c.Unlink(a);
  }
  ExtractWithStack(c.links.data(), order, n - 1, c.stack);
}

}  // namespace

void Hclust(int n, int method, double* dist, int* merge, double* height, int* order,
            const HclustOptions& options) {
  Cluster(n, method, dist, nullptr, nullptr, merge, height, order, options);
}

void HclustInCopy(int n, int method, const double* dist, PageRegion& memory, int* merge,
                  double* height, int* order, const HclustOptions& options) {
  Cluster(n, method, nullptr, dist, &memory, merge, height, order, options);
}

}  // namespace heatclust
