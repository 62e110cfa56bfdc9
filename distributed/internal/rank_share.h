// SPDX-License-Identifier: MIT
// What a rank keeps of one dimension besides its rows of the triangle, for
// both clusterings on ranks (distributed_hclust.h, distributed_agl.h): the
// active positions it owns as a list of their own, and the exchange of a
// merge's row a. Row a's active entries after a go out from its owner
// packed in position order; each other rank lays out only the entries its
// own update reads, D(a, b) and those of its own positions between a and
// b (and every one after b when it owns row b), finding where each lies
// in the packed row by counting the active positions before it. So no
// rank but b's owner walks the positions of the others' rows.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_RANK_SHARE_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_RANK_SHARE_H_

#include <mpi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "agglomerative/internal/active_list.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "distributed/internal/active_counts.h"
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

// The scratch of row a's exchange, and the counts of active positions that
// place each entry in the packed row.
class RowExchange {
 public:
  explicit RowExchange(int n)
      : counts_(n), row_a_(static_cast<std::size_t>(n)), packed_(static_cast<std::size_t>(n)) {}

  // Collective: row a of the merge of a into b, at l - a - 1 for the
  // entries this rank's update reads; the triangle's own row on a's owner.
  // `next_active` is the dimension's active list (count after the last).
  template <class Flag>
  const double* Exchange(const CondensedTriangle& d, const int* next_active,
                         const OwnList<Flag>& own, int a, int b, int owner, int rank, bool owns_b,
                         MPI_Comm comm, std::int64_t& bytes) {
    const int n = d.count();
    const int after_a = counts_.Before(a + 1);
    const int count = counts_.Before(n) - after_a;
    if (rank == owner) {
      const double* row = d.row(a);
      int i = 0;
      for (int l = next_active[a]; l < n; l = next_active[l]) packed_[i++] = row[l - a - 1];
    }
    MPI_Bcast(packed_.data(), count, MPI_DOUBLE, owner, comm);
    bytes += static_cast<std::int64_t>(count) * 8;
    if (rank == owner) return d.row(a);
    const int at_b = counts_.Before(b) - after_a;
    row_a_[b - a - 1] = packed_[at_b];
    // Own positions of one block of rows follow each other in the packed
    // row: every position between two of them is this rank's too.
    int previous = -1;
    int index = 0;
    for (int l = own.first; l < b; l = own.next[l]) {
      if (l <= a) continue;
      const bool same_block =
          previous >= 0 && l / RankRows::kBlockRows == previous / RankRows::kBlockRows;
      index = same_block ? index + 1 : counts_.Before(l) - after_a;
      row_a_[l - a - 1] = packed_[index];
      previous = l;
    }
    if (owns_b) {
      int i = at_b;
      for (int l = next_active[b]; l < n; l = next_active[l]) row_a_[l - a - 1] = packed_[++i];
    }
    return row_a_.data();
  }

  // Position a left the active list.
  void Remove(int a) { counts_.Remove(a); }

 private:
  ActiveCounts counts_;
  std::vector<double> row_a_;   // row a as received: (a, l) at l - a - 1
  std::vector<double> packed_;  // row a's active entries, in position order
};

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_RANK_SHARE_H_
