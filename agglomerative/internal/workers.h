// SPDX-License-Identifier: MIT
// The thread team of an agglomeration call and the scratch its members
// write: the results of the parts of a full pass, and each member's share
// of a merge update (its queued offers and its part of the survivor's row
// minimum). Shared by the two-way and the one-dimension clustering.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_WORKERS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_WORKERS_H_

#include <cstddef>
#include <vector>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/simd/running_sums.h"
#include "agglomerative/internal/thread_team.h"

namespace heatclust {

// What one part of a pass found, or one member of a merge update. Aligned
// to a cache line each, so that members never write to a line another one
// writes.
struct alignas(64) PartResult {
  simd::RowAggregate aggregate = simd::kNoSums;
  ClosestPair pair{0.0, -1, -1};  // found pair, first < 0 if none
  int pending = 0;                // offers in the member's list still to apply
  int changed = 0;                // blocks in the member's changed list
};

// The team of a call and the scratch its members write.
struct Workers {
  Workers(int threads, int positions, int parallel_from, int block)
      : team(threads),
        parts(team.size() > 1 ? kPartsPerMember * team.size() : 1),
        results(static_cast<std::size_t>(parts)),
        members(static_cast<std::size_t>(team.size())),
        offers(static_cast<std::size_t>(team.size())),
        update_from(parallel_from),
        pass_from(static_cast<std::size_t>(parallel_from < 0 ? 0 : parallel_from) * kPassPerUpdate),
        block_positions(PowerOfTwoAtMost(block)),
        changed_blocks(static_cast<std::size_t>(team.size())) {
    for (std::vector<int>& list : offers) list.resize(static_cast<std::size_t>(positions));
    for (std::vector<int>& list : changed_blocks) {
      list.resize(static_cast<std::size_t>(positions / block_positions) + 1);
    }
  }

  // Blocks of a power of two positions, aligned, are whole subtrees of the
  // nearest-pair tree, which lets each member apply its own offers.
  static int PowerOfTwoAtMost(int block) {
    int width = 1;
    while (width <= block / 2) width *= 2;
    return width;
  }

  // Parts of a full pass per member: enough that a member slowed down by
  // the machine leaves its share to the others.
  static constexpr int kPartsPerMember = 4;

  // A full pass is shared out from this many times the update threshold
  // in entries: about the work of one shared update, which costs a
  // hand-off as well.
  static constexpr std::size_t kPassPerUpdate = 32;

  int size() const { return team.size(); }

  // The parts to cut a pass of `work` entries into: one (run on the caller)
  // below pass_from, or on a team of one.
  int PartsFor(std::size_t work) const { return work < pass_from ? 1 : parts; }

  // Part `part` of `parts`' rows of a triangle of k positions: contiguous
  // ranges of about equal numbers of pairs, ascending with the part,
  // covering every row.
  static simd::PairRows RowShare(int k, int part, int parts) {
    const std::size_t pairs = CondensedTriangle::PairCount(k);
    const auto bound = [&](int i) {
      if (i <= 0) return 0;
      if (i >= parts) return k;
      const Share share = EvenShare(pairs, i, parts);
      return CondensedTriangle::RowAtPair(k, share.begin);
    };
    return simd::PairRows{bound(part), bound(part + 1)};
  }

  ThreadTeam team;
  int parts;                             // parts of a full pass
  std::vector<PartResult> results;       // per part of a pass
  std::vector<PartResult> members;       // per member of a merge update
  std::vector<std::vector<int>> offers;  // per member: positions whose offer must be applied
  int update_from;                       // active positions from which updates are shared out
  std::size_t pass_from;                 // entries from which a pass is shared out
  int block_positions;                   // positions per block of an update, a power of two
  std::vector<std::vector<int>> changed_blocks;  // per member: first positions of blocks
                                                 // whose offers changed the tree
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_WORKERS_H_
