// SPDX-License-Identifier: MIT
// The per-merge update of a dimension's distances: the linkage rule for
// every active position against the merged pair, the offers of the new
// distances to the nearest partners, and the rescan of the survivor's row.
//
// The loop walks the merged pair's column of the triangle, one row (and so
// one page) per earlier position: it is bound by memory latency, so it
// prefetches a fixed distance ahead and tests each offer right after its
// load, queueing only the rare offers that change something. Above a few
// thousand active positions the positions are shared out among the team in
// blocks that the members claim one at a time, each applying its blocks'
// offers (shared_update.h), and the survivor's row minimum is reduced
// with the scan's tie rule.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_MERGE_UPDATE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_MERGE_UPDATE_H_

#include "agglomerative/internal/agl_state.h"

namespace heatclust {

// Merges position a into b (a < b, both active) in dim's distances and
// nearest partners under linkage `method`. Sizes, links and the active list
// are the caller's to change afterwards.
void UpdateDistances(Dimension& dim, int a, int b, int method, Workers& workers);

// The active positions a process owns the rows of: next[p] the next one
// after p (the count after the last), active[p] whether p is one.
struct OwnPositions {
  const int* next;
  const bool* active;
};

// The part of the same update that a process owning some of the rows runs,
// row a's entries (a, l) at l - a - 1 read from `row_a` (received from the
// process that owns it): its own rows before b, and, `with_row_b` (it owns
// row b), b's row over every active later position. It writes nothing
// else.
void UpdateDistanceRows(Dimension& dim, int a, int b, int method, const double* row_a,
                        OwnPositions own, bool with_row_b, Workers& workers);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_MERGE_UPDATE_H_
