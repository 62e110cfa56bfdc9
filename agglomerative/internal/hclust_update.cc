#include "agglomerative/internal/hclust_update.h"

#include <cassert>
#include <limits>

#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/shared_update.h"

namespace heatclust {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Active positions ahead whose entries are prefetched, as in the two-way
// update (merge_update.cc), where 16 measured best.
constexpr int kPrefetchAhead = 16;

// One merge's fixed values, copied into locals by each block: a loop over
// fields reached through a reference makes the compiler reload them on
// every iteration.
struct MergeJob {
  CondensedTriangle* triangle;
  const NearestPairs* nearest;
  const int* next;
  const double* size;
  const char* active;
  int a;
  int b;
  double dAB;
  double sa;
  double sb;
};

template <int kMethod>
void UpdateBlock(const MergeJob& job, int lo, int hi, BlockOut& out) {
  CondensedTriangle& d = *job.triangle;
  const NearestPairs& nearest = *job.nearest;
  const int* next = job.next;
  const double* size = job.size;
  const int a = job.a;
  const int b = job.b;
  const double dAB = job.dAB;
  const double sa = job.sa;
  const double sb = job.sb;
  int* offers = out.offers;
  int offer_count = out.offer_count;

  int l = lo;
  while (l < hi && job.active[l] == 0) ++l;
  // The entries (l, b), and (l, a) before a, lie one row apart each.
  const int scattered_end = hi < b ? hi : b;
  int ahead = l;
  for (int i = 0; i < kPrefetchAhead && ahead < scattered_end; ++i) ahead = next[ahead];
  const auto prefetch = [&] {
    if (ahead >= scattered_end) return;
    if (ahead < a) __builtin_prefetch(&d.at(ahead, a), 1);
    if (ahead != a) __builtin_prefetch(&d.at(ahead, b), 1);
    ahead = next[ahead];
  };

  // Position a is gone. Its entries in the rows of earlier active positions
  // become NaN, which is never a candidate, so rescans need no flags; its
  // own row is never read again.
  for (; l < hi && l < a; l = next[l]) {
    prefetch();
    double* row = d.row(l);
    const double updated =
        HclustUpdate<kMethod>(row[a - l - 1], row[b - l - 1], dAB, sa, sb, size[l]);
    row[b - l - 1] = updated;
    row[a - l - 1] = kNaN;
    if (!nearest.OfferChangesNothing(l, b, updated, a)) offers[offer_count++] = l;
  }
  if (l == a) l = next[a];
  const double* row_a = d.row(a);  // entries (a, l) at l - a - 1
  for (; l < hi && l < b; l = next[l]) {
    prefetch();
    double& lb = d.at(l, b);
    const double updated = HclustUpdate<kMethod>(row_a[l - a - 1], lb, dAB, sa, sb, size[l]);
    lb = updated;
    if (!nearest.OfferChangesNothing(l, b, updated, a)) offers[offer_count++] = l;
  }
  if (l == b) l = next[b];
  // Row b is rewritten here, so its rescan is folded in: inactive entries
  // of the row are NaN and would never be picked.
  double* row_b = d.row(b);  // entries (b, l) at l - b - 1
  double row_min = out.row_min;
  int row_partner = out.row_partner;
  for (; l < hi; l = next[l]) {
    const double updated =
        HclustUpdate<kMethod>(row_a[l - a - 1], row_b[l - b - 1], dAB, sa, sb, size[l]);
    row_b[l - b - 1] = updated;
    if (updated < row_min) {
      row_min = updated;
      row_partner = l;
    }
  }
  out.offer_count = offer_count;
  out.row_min = row_min;
  out.row_partner = row_partner;
}

using BlockFunction = void (*)(const MergeJob&, int, int, BlockOut&);

BlockFunction BlockFor(int method) {
  switch (method) {
    case kHclustSingle:
      return &UpdateBlock<kHclustSingle>;
    case kHclustComplete:
      return &UpdateBlock<kHclustComplete>;
    case kHclustAverage:
      return &UpdateBlock<kHclustAverage>;
    case kHclustMcquitty:
      return &UpdateBlock<kHclustMcquitty>;
    case kHclustMedian:
      return &UpdateBlock<kHclustMedian>;
    case kHclustCentroid:
      return &UpdateBlock<kHclustCentroid>;
    default:  // both Ward rules
      return &UpdateBlock<kHclustWardD>;
  }
}

}  // namespace

void UpdateClusters(Clusters& c, int a, int b, int method, Workers& workers) {
  assert(0 <= a && a < b && b < c.count && c.active[a] != 0 && c.active[b] != 0);
  const MergeJob job{&c.d, &c.nearest, c.next_active.data(), c.size.data(), c.active.data(),
                     a,    b,          c.d.at(a, b),         c.size[a],     c.size[b]};
  const BlockFunction block = BlockFor(method);
  ShareUpdate(workers, c.count, c.active_count, a, b, c.d, c.nearest,
              [&](int lo, int hi, BlockOut& out) { block(job, lo, hi, out); });
}

}  // namespace heatclust
