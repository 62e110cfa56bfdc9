// SPDX-License-Identifier: MIT
// The block of a merge's update that both clusterings run (merge_update.cc
// for the two-way one, hclust_update.cc for one dimension): a pass through the
// active positions of [lo, hi), with the scattered entries prefetched,
// writing each entry's new distance, queueing the offers that change
// something and folding in the rescan of the survivor's row. The linkage
// rule is a type with a static Update, so the loop stays a plain function
// over local values: a rule that captures the merge's values (a lambda, a
// reference) makes the compiler reload them on every iteration.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_UPDATE_BLOCK_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_UPDATE_BLOCK_H_

#include <limits>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/shared_update.h"

namespace heatclust {

// Active positions ahead whose entries are prefetched: about the number of
// cache misses a core keeps in flight, measured best at 16 with huge pages.
constexpr int kUpdatePrefetchAhead = 16;

// One merge's fixed values, copied into locals by each block: a loop over
// fields reached through a reference makes the compiler reload them (and
// redo the divisions of the rule) on every iteration. Size and Active are
// the element types of the clustering's own arrays.
template <class Size, class Active>
struct MergeJob {
  CondensedTriangle* triangle;
  const NearestPairs* nearest;
  const int* next;
  const Size* size;
  const Active* active;
  int a;
  int b;
  // Row a's entries (a, l) at l - a - 1: the triangle's own row, or a copy
  // received from the process that owns it.
  const double* row_a;
  double dAB;
  double sa;
  double sb;
};

// Rule::Update(dA, dB, dAB, sa, sb, s, sl) is the distance from position l
// (size sl) to the union of a and b, s = sa + sb.
template <class Rule, class Size, class Active>
void UpdateBlock(const MergeJob<Size, Active>& job, int lo, int hi, BlockOut& out) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  CondensedTriangle& d = *job.triangle;
  const NearestPairs& nearest = *job.nearest;
  const int* next = job.next;
  const Size* size = job.size;
  const int a = job.a;
  const int b = job.b;
  const double dAB = job.dAB;
  const double sa = job.sa;
  const double sb = job.sb;
  const double s = sa + sb;
  int* offers = out.offers;
  int offer_count = out.offer_count;

  int l = lo;
  while (l < hi && !job.active[l]) ++l;
  // The entries (l, b), and (l, a) before a, lie one row apart each.
  int scattered_end = hi < b ? hi : b;
  int ahead = l;
  // Past the block's end the prefetch goes on into the member's next block.
  int next_end = out.ahead_hi < b ? out.ahead_hi : b;
  const auto prefetch = [&] {
    if (ahead >= scattered_end) {
      if (out.ahead_lo >= next_end) return;
      ahead = out.ahead_lo;
      scattered_end = next_end;
      next_end = 0;
      while (ahead < scattered_end && !job.active[ahead]) ++ahead;
      if (ahead >= scattered_end) return;
    }
    if (ahead < a) __builtin_prefetch(&d.at(ahead, a), 1);
    if (ahead != a) __builtin_prefetch(&d.at(ahead, b), 1);
    ahead = next[ahead];
  };
  // The block's first positions are fetched too: a team runs many short
  // blocks per merge, and each would otherwise start with a run of misses
  // taken one at a time (unless the member's previous block fetched them).
  for (int i = 0; i < kUpdatePrefetchAhead; ++i) prefetch();

  // Position a is gone. Its entries in the rows of earlier active positions
  // become NaN, which is never a candidate, so rescans need no flags; its
  // own row is never read again.
  for (; l < hi && l < a; l = next[l]) {
    prefetch();
    double* row = d.row(l);
    const double updated =
        Rule::Update(row[a - l - 1], row[b - l - 1], dAB, sa, sb, s, static_cast<double>(size[l]));
    row[b - l - 1] = updated;
    row[a - l - 1] = kNaN;
    if (!nearest.OfferChangesNothing(l, b, updated, a)) offers[offer_count++] = l;
  }
  if (l == a) l = next[a];
  const double* row_a = job.row_a;
  for (; l < hi && l < b; l = next[l]) {
    prefetch();
    double& lb = d.at(l, b);
    const double updated =
        Rule::Update(row_a[l - a - 1], lb, dAB, sa, sb, s, static_cast<double>(size[l]));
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
    const double updated = Rule::Update(row_a[l - a - 1], row_b[l - b - 1], dAB, sa, sb, s,
                                        static_cast<double>(size[l]));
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

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_UPDATE_BLOCK_H_
