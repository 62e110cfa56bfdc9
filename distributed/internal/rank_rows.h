// Which rows of a triangle of n positions each MPI rank owns: contiguous
// ranges of about equal pair counts, ascending with the rank, the same cut
// the threads of one process use for a full pass (Workers::RowShare). A
// rank may own no row at all when there are more ranks than rows.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_RANK_ROWS_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_RANK_ROWS_H_

#include <algorithm>
#include <cstddef>
#include <vector>

#include "agglomerative/internal/workers.h"

namespace heatclust::distributed {

class RankRows {
 public:
  RankRows(int n, int ranks) : bounds_(static_cast<std::size_t>(ranks) + 1) {
    for (int r = 0; r < ranks; ++r) bounds_[r] = Workers::RowShare(n, r, ranks).begin;
    bounds_[ranks] = n;
  }

  int begin(int rank) const { return bounds_[rank]; }
  int end(int rank) const { return bounds_[rank + 1]; }

  // The rank that owns row p.
  int Owner(int p) const {
    const auto after = std::upper_bound(bounds_.begin(), bounds_.end(), p);
    return static_cast<int>(after - bounds_.begin()) - 1;
  }

 private:
  std::vector<int> bounds_;  // rank r owns [bounds_[r], bounds_[r + 1])
};

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_RANK_ROWS_H_
