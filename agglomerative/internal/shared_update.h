// SPDX-License-Identifier: MIT
// How a merge's update is shared out, for both clusterings (merge_update.cc
// for the two-way one, hclust_update.cc for one dimension): the positions
// in blocks that the members claim one at a time, each member queueing the
// rare offers that change something, applying them to its block's subtree
// of the nearest-pair tree (their order cannot matter: each changes only
// its own key), rescanning at once the rows whose partner left (so that no
// stale key costs a hand-off of its own later) and keeping its part of the
// survivor's row minimum; then,
// on the calling thread, the tree above the blocks that changed replayed,
// the row minimum reduced with the scan's tie rule, the merged position
// removed and the survivor's nearest partner set.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SHARED_UPDATE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SHARED_UPDATE_H_

#include <atomic>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/workers.h"

namespace heatclust {

// What a block of an update leaves for the serial step: the positions whose
// offers change something, and the smallest new entry of row b (first
// position on ties, the scan's rule; the largest double is never a
// candidate). A member carries it across the blocks it takes.
struct BlockOut {
  int* offers;
  int offer_count;
  double row_min;
  int row_partner;
  // The positions [ahead_lo, ahead_hi) of the block the member runs next,
  // already claimed: the block's last positions prefetch into it, so that
  // it starts without a run of misses (empty when there is none).
  int ahead_lo;
  int ahead_hi;
};

// The positions [first, end) of a merge's update that one process runs:
// every position, or the rows a process owns (and, with row b, every
// position after b).
struct UpdateRange {
  int first;
  int end;
};

// Merges a into b (a < b) over the positions of `range`, `active` of the
// dimension's positions being active (next[p]: the one after p, a still
// among them; null: rows whose partner left stay stale): block(lo, hi, out) updates the active
// positions in [lo, hi) and must leave out as the block rule above says. Row b's nearest partner is
// set only when the range holds b.
//
// A row l < b changes only at (l, a) and (l, b), both written by the member
// that runs l's block, before it applies the block's offers: so that member
// may rescan row l right away, while the others write other rows. A stale
// key is a lower bound and a fresh one the row's minimum: either way Top
// gives the same pair, so rescanning early changes no result. It saves
// work only under rules whose merged value is never below both merged
// entries (every rule but centroid and median): there no later offer can
// undercut a stale bound, so nearly every stale row is rescanned anyway.
// Under the others a later offer often does, and the rows are left stale
// for Top, as when `next` is null.
template <class Block>
void ShareUpdate(Workers& workers, UpdateRange range, int active, const int* next, int a, int b,
                 CondensedTriangle& d, NearestPairs& nearest, const Block& block) {
  const int first = range.first;
  const int count = range.end - range.first;
  const bool shared = workers.size() > 1 && active >= workers.update_from;
  const int width = shared ? workers.block_positions : (count > 0 ? count : 1);
  const int blocks = count / width + (count % width != 0 ? 1 : 0);
  const int members = shared ? workers.size() : 1;
  // Shared blocks start at multiples of their power-of-two width, so each
  // is a subtree of the nearest-pair tree that only its member changes:
  // the member applies the block's offers below the subtree's root.
  const bool own_offers = shared && first % width == 0;
  for (int member = 0; member < members; ++member) {
    workers.members[member].pending = 0;
    workers.members[member].changed = 0;
    workers.members[member].pair = ClosestPair{kNoPairValue, b, -1};
  }
  const auto block_end = [&](int part) {
    return first + (count - part * width < width ? count : part * width + width);
  };
  const auto run = [&](int part, int ahead, int member) {
    PartResult& mine = workers.members[member];
    int* offers = workers.offers[member].data();
    const int ahead_lo = ahead < 0 ? 0 : first + ahead * width;
    BlockOut out{offers,           mine.pending, mine.pair.value,
                 mine.pair.second, ahead_lo,     ahead < 0 ? 0 : block_end(ahead)};
    const int lo = first + part * width;
    block(lo, block_end(part), out);
    mine.pair = ClosestPair{out.row_min, b, out.row_partner};
    if (!own_offers) {
      mine.pending = out.offer_count;
      return;
    }
    for (int i = 0; i < out.offer_count; ++i) {
      const int l = offers[i];
      nearest.ApplyOfferInBlock(l, b, d.at(l, b), a, d, width);
      if (next != nullptr && nearest.IsStale(l)) {
        const RowMinimum found = ScanActiveRow(d, l, next, active);
        nearest.SetNearestInBlock(l, found.partner, found.value, width);
      }
    }
    if (out.offer_count > 0) workers.changed_blocks[member][mine.changed++] = lo;
  };
  if (shared) {
    // One hand-off per merge: each member claims blocks from this counter,
    // always one ahead of the block it runs.
    alignas(64) std::atomic<int> claims{0};
    workers.team.ForEach(members, [&](int, int member) {
      int part = claims.fetch_add(1, std::memory_order_relaxed);
      while (part < blocks) {
        const int ahead = claims.fetch_add(1, std::memory_order_relaxed);
        run(part, ahead < blocks ? ahead : -1, member);
        part = ahead;
      }
    });
  } else {
    run(0, -1, 0);
  }

  // Whichever member ran a block, row b's minimum is the smallest value of
  // the members' minima, the lowest position on ties.
  RowMinimum row_b{-1, kNoPairValue};
  for (int member = 0; member < members; ++member) {
    const PartResult& r = workers.members[member];
    for (int i = 0; i < r.changed; ++i)
      nearest.ReplayAbove(workers.changed_blocks[member][i], width);
    const int* offers = workers.offers[member].data();
    for (int i = 0; i < r.pending; ++i) {
      const int l = offers[i];
      nearest.ApplyOffer(l, b, d.at(l, b), a, d);
    }
    const RowMinimum theirs{r.pair.second, r.pair.value};
    if (theirs.partner < 0) continue;
    if (row_b.partner < 0 || theirs.value < row_b.value ||
        (theirs.value == row_b.value && theirs.partner < row_b.partner)) {
      row_b = theirs;
    }
  }
  nearest.Remove(a);
  if (range.first <= b && b < range.end) nearest.SetNearest(b, row_b.partner, row_b.value);
}

// The whole update of a dimension of `count` positions on one process.
template <class Block>
void ShareUpdate(Workers& workers, int count, int active, const int* next, int a, int b,
                 CondensedTriangle& d, NearestPairs& nearest, const Block& block) {
  ShareUpdate(workers, UpdateRange{0, count}, active, next, a, b, d, nearest, block);
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SHARED_UPDATE_H_
