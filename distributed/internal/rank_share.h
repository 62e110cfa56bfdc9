// SPDX-License-Identifier: MIT
// What a rank keeps of one dimension besides its rows of the triangle, for
// both clusterings on ranks (distributed_hclust.h, distributed_agl.h): the
// active positions it owns as a list of their own, and the exchange of a
// merge's row a. Its owner sends each other rank only the slices of row
// a that rank's update reads (MPI_Scatterv): D(a, b), the entries of the
// rank's own rows between a and b, and every one after b to the owner of
// row b. So row a crosses the network about once a merge whatever the
// rank count, and no rank walks the active positions of another's rows.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_RANK_SHARE_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_RANK_SHARE_H_

#include <mpi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "agglomerative/internal/active_list.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "distributed/internal/rank_rows.h"

namespace heatclust::distributed {

// The active positions among a rank's rows, linked in position order.
// Flag is the element type of the clustering's own `active` array.
template <class Flag>
struct OwnList {
  OwnList(int n, const std::vector<RowRun>& runs)
      : next(static_cast<std::size_t>(n), n),
        prev(static_cast<std::size_t>(n), -1),
        active(std::make_unique<Flag[]>(static_cast<std::size_t>(n))),
        first(n) {
    int last = -1;
    for (const RowRun& run : runs) {
      for (int p = run.begin; p < run.end; ++p) {
        active[p] = static_cast<Flag>(1);
        prev[p] = last;
        if (last >= 0) {
          next[last] = p;
        } else {
          first = p;
        }
        last = p;
      }
    }
  }

  // Position a leaves the list, if it is there.
  void Unlink(int a) {
    if (!active[a]) return;
    UnlinkPosition(a, next, prev, first);
    active[a] = static_cast<Flag>(0);
  }

  std::vector<int> next;  // the next own active position, or n
  std::vector<int> prev;  // the previous one, or -1
  std::unique_ptr<Flag[]> active;
  int first;  // n when the rank owns no active position
};

// Row a's exchange: which slices of row a each rank's update reads, and
// the scratch to send and receive them.
class RowExchange {
 public:
  RowExchange(const RankRows& owners, int n, int ranks)
      : owners_(owners),
        runs_of_(static_cast<std::size_t>(ranks)),
        row_a_(static_cast<std::size_t>(n)),
        // D(a, b) goes to every rank besides the rest of the row.
        packed_(static_cast<std::size_t>(n) + static_cast<std::size_t>(ranks)),
        send_counts_(static_cast<std::size_t>(ranks)),
        displacements_(static_cast<std::size_t>(ranks)) {
    for (int r = 0; r < ranks; ++r) runs_of_[r] = owners.Runs(r);
  }

  // Collective: row a of the merge of a into b, at l - a - 1 for the
  // entries this rank's update reads; the triangle's own row on a's owner.
  // `bytes` counts the entries this rank receives.
  const double* Exchange(const CondensedTriangle& d, int a, int b, int rank, MPI_Comm comm,
                         std::int64_t& bytes) {
    const int owner = owners_.Owner(a);
    const int ranks = static_cast<int>(runs_of_.size());
    if (rank == owner) {
      const double* row = d.row(a);
      int total = 0;
      for (int r = 0; r < ranks; ++r) {
        displacements_[r] = total;
        if (r != owner) {
          ForEachSlice(r, a, b, [&](int begin, int end) {
            std::copy(row + (begin - a - 1), row + (end - a - 1), packed_.data() + total);
            total += end - begin;
          });
        }
        send_counts_[r] = total - displacements_[r];
      }
      MPI_Scatterv(packed_.data(), send_counts_.data(), displacements_.data(), MPI_DOUBLE, nullptr,
                   0, MPI_DOUBLE, owner, comm);
      return row;
    }
    int count = 0;
    ForEachSlice(rank, a, b, [&](int begin, int end) { count += end - begin; });
    MPI_Scatterv(nullptr, nullptr, nullptr, MPI_DOUBLE, packed_.data(), count, MPI_DOUBLE, owner,
                 comm);
    bytes += static_cast<std::int64_t>(count) * 8;
    int at = 0;
    ForEachSlice(rank, a, b, [&](int begin, int end) {
      std::copy(packed_.data() + at, packed_.data() + at + (end - begin),
                row_a_.data() + (begin - a - 1));
      at += end - begin;
    });
    return row_a_.data();
  }

 private:
  // The positions l whose entry (a, l) rank r's update reads, as slices
  // [begin, end) in ascending order: its rows between a and b, then b
  // (D(a, b), which every method may read) and, on the owner of row b,
  // every position after it. Inactive positions come along: a few more
  // bytes, in place of a walk of the active list on a's owner while the
  // others wait.
  template <class Body>
  void ForEachSlice(int r, int a, int b, const Body& body) const {
    const std::vector<RowRun>& runs = runs_of_[r];
    auto run = std::partition_point(runs.begin(), runs.end(),
                                    [&](const RowRun& x) { return x.end <= a + 1; });
    for (; run != runs.end() && run->begin < b; ++run) {
      body(std::max(run->begin, a + 1), std::min(run->end, b));
    }
    body(b, owners_.Owner(b) == r ? static_cast<int>(row_a_.size()) : b + 1);
  }

  RankRows owners_;
  std::vector<std::vector<RowRun>> runs_of_;  // each rank's rows
  std::vector<double> row_a_;                 // row a as received: (a, l) at l - a - 1
  std::vector<double> packed_;                // the slices of row a, rank after rank
  std::vector<int> send_counts_;              // on a's owner: each rank's part
  std::vector<int> displacements_;            // where each part starts in packed_
};

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_RANK_SHARE_H_
