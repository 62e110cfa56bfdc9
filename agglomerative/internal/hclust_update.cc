// SPDX-License-Identifier: MIT
#include "agglomerative/internal/hclust_update.h"

#include <cassert>

#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/shared_update.h"
#include "agglomerative/internal/update_block.h"

namespace heatclust {
namespace {

// The one-dimension rules need no s = sa + sb: each is written as R's
// hclust evaluates it.
template <int kMethod>
struct HclustRule {
  // Both agglomerations share UpdateBlock, so the signature carries s = sa + sb even though no
  // rule here reads it.
  static double Update(double dA, double dB, double dAB, double sa, double sb, double /*s*/,
                       double sl) {
    return HclustUpdate<kMethod>(dA, dB, dAB, sa, sb, sl);
  }
};

using Job = MergeJob<double, char>;
using BlockFunction = void (*)(const Job&, int, int, BlockOut&);

// One instantiation per method: the rule is fixed at compile time, and the method is looked up
// once per merge instead of once per position.
template <int kMethod>
constexpr BlockFunction kBlock = &UpdateBlock<HclustRule<kMethod>, double, char>;

BlockFunction BlockFor(int method) {
  switch (method) {
    case kHclustSingle:
      return kBlock<kHclustSingle>;
    case kHclustComplete:
      return kBlock<kHclustComplete>;
    case kHclustAverage:
      return kBlock<kHclustAverage>;
    case kHclustMcquitty:
      return kBlock<kHclustMcquitty>;
    case kHclustMedian:
      return kBlock<kHclustMedian>;
    case kHclustCentroid:
      return kBlock<kHclustCentroid>;
    // ward.D2 shares this rule because its values arrive already squared. An unknown code would
    // land here too.
    default:  // both Ward rules
      return kBlock<kHclustWardD>;
  }
}

// The active list for the rescans inside the update, or null where they
// would not pay (shared_update.h): centroid's and median's values can fall
// below both merged entries.
const int* RescanNext(const Clusters& c, int method) {
  // For example, with equal sizes and dA = dB = dAB = 1, both rules give 0.5 + 0.5 - 0.25 = 0.75.
  return method == kHclustCentroid || method == kHclustMedian ? nullptr : c.next_active.data();
}

}  // namespace

void UpdateClusters(Clusters& c, int a, int b, int method, Workers& workers) {
  assert(0 <= a && a < b && b < c.count && c.active[a] != 0 && c.active[b] != 0);
  // The sizes must still be those from before the merge, since the rule weighs a and b separately.
  const Job job{&c.d, &c.nearest, c.next_active.data(), c.size.data(), c.active.data(), a,
                b,    c.d.row(a), c.d.at(a, b),         c.size[a],     c.size[b]};
  const BlockFunction block = BlockFor(method);
  ShareUpdate(workers, c.count, c.active_count, RescanNext(c, method), a, b, c.d, c.nearest,
              [&](int lo, int hi, BlockOut& out) { block(job, lo, hi, out); });
}

void UpdateClusterRows(Clusters& c, int a, int b, int method, const double* row_a, OwnRows own,
                       bool with_row_b, Workers& workers) {
  assert(0 <= a && a < b && b < c.count && c.active[a] != 0 && c.active[b] != 0);
  // Row a starts at position a + 1, so with a = 2 and b = 5 the pair's own distance is row_a[2].
  const double dAB = row_a[b - a - 1];
  // A pair's distance is stored in the row of its lower position. Before b that is the other
  // position's row, so this job visits only the rows the process owns.
  const Job own_job{&c.d, &c.nearest, own.next, c.size.data(), own.active, a,
                    b,    row_a,      dAB,      c.size[a],     c.size[b]};
  // After b the distances all lie in row b, so its owner needs every active position.
  const Job all_job{
      &c.d,      &c.nearest, c.next_active.data(), c.size.data(), c.active.data(), a, b, row_a, dAB,
      c.size[a], c.size[b]};
  const BlockFunction block = BlockFor(method);
  const UpdateRange range{0, with_row_b ? c.count : b};
  ShareUpdate(workers, range, c.active_count, RescanNext(c, method), a, b, c.d, c.nearest,
              [&](int lo, int hi, BlockOut& out) {
                // A block may straddle b: with b = 10, block [8, 14) runs own_job on [8, 10) and
                // all_job on [10, 14).
                if (lo < b) block(own_job, lo, hi < b ? hi : b, out);
                if (hi > b) block(all_job, lo > b ? lo : b, hi, out);
              });
}

}  // namespace heatclust
