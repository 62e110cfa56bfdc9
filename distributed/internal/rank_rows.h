// SPDX-License-Identifier: MIT
// Which rows of a triangle of n positions each MPI rank owns: blocks of
// kBlockRows rows dealt out in rounds, one block per rank a round, in rank
// order on even rounds and in reverse order on odd ones. Every rank then
// owns about 1/R of the pairs (the rounds' differences cancel) and about
// 1/R of the rows at every stage of the clustering, so both the memory and
// each merge's update of the rows before b are shared evenly. A rank may
// own no row at all when there are fewer blocks than ranks.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_RANK_ROWS_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_RANK_ROWS_H_

#include <algorithm>
#include <vector>

#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/row_distances.h"

namespace heatclust::distributed {

class RankRows {
 public:
  // One group of the distance pass per block.
  static constexpr int kBlockRows = kRowsPerGroup;

  RankRows(int n, int ranks) : n_(n), ranks_(ranks) {}

  int Owner(int p) const {
    const int block = p / kBlockRows;
    const int round = block / ranks_;
    const int seat = block % ranks_;
    return round % 2 == 0 ? seat : ranks_ - 1 - seat;
  }

  // The rank's rows, ascending.
  std::vector<RowRun> Runs(int rank) const {
    std::vector<RowRun> runs;
    for (int round = 0; round * ranks_ * kBlockRows < n_; ++round) {
      const int seat = round % 2 == 0 ? rank : ranks_ - 1 - rank;
      const int begin = (round * ranks_ + seat) * kBlockRows;
      if (begin < n_) runs.push_back(RowRun{begin, std::min(n_, begin + kBlockRows)});
    }
    return runs;
  }

 private:
  int n_;
  int ranks_;
};

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_RANK_ROWS_H_
