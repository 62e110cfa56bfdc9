// SPDX-License-Identifier: MIT
// The per-merge update of the one-dimension clustering, in the shape of the
// two-way agglomeration's (merge_update.h): the linkage rule for every
// active position against the merged pair, written into the merged pair's
// column of the triangle with a prefetch ahead, each offer tested right
// after its load and queued only when it changes something, and the
// survivor's row rescanned in the same pass. From `update_from` active
// positions on, the positions are shared out among the team in blocks that
// members claim one at a time, each applying its blocks' offers (their
// order cannot matter), and the survivor's row minimum is reduced with the
// scan's tie rule, so the bits never depend on the team.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_UPDATE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_UPDATE_H_

#include "agglomerative/internal/hclust_state.h"
#include "agglomerative/internal/shared_update.h"
#include "agglomerative/internal/workers.h"

namespace heatclust {

// Merges position a into b (a < b, both active) in c's distances and
// nearest partners under hclust method `method` (ward.D2's values already
// squared). Sizes, links and the active list are the caller's to change
// afterwards.
void UpdateClusters(Clusters& c, int a, int b, int method, Workers& workers);

// The active positions a process owns the rows of: next[p] the next one
// after p (the count after the last), active[p] whether p is one.
struct OwnRows {
  const int* next;
  const char* active;
};

// The part of the same update that a process owning some of the rows runs,
// row a's entries (a, l) at l - a - 1 read from `row_a` (received from the
// process that owns it): its own rows before b, and, `with_row_b` (it owns
// row b), b's row over every active later position. It writes nothing
// else.
void UpdateClusterRows(Clusters& c, int a, int b, int method, const double* row_a, OwnRows own,
                       bool with_row_b, Workers& workers);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_UPDATE_H_
