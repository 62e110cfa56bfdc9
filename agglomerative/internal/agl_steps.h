// SPDX-License-Identifier: MIT
// The steps of a pass of the fast two-way agglomeration that do not depend
// on where the triangles are held: the choice between the dimensions, the
// forced merge, the records of a merge, and the data and bookkeeping that
// every process holding the whole data changes alike. agl_fast.cc runs them
// on one process, distributed/ on each MPI rank with its share of the rows.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_STEPS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_STEPS_H_

#include <cstddef>

#include "agglomerative/internal/agl_state.h"

namespace heatclust {

struct MergeOutput {
  int* dimension;
  int* merge;
  double* height;
  double* distance;      // may be null: Agl has no such output
  std::ptrdiff_t total;  // N = n + m - 2
};

// Above this share of unsettled pairs a full recomputation is cheaper than
// measuring them one by one, and it renews the running sums. It only
// chooses between two exact ways to the same answer, so it affects time,
// never bits.
inline std::size_t UnsettledBudget(std::size_t pairs) { return pairs / 8 + 16; }

enum class Choice { kRows, kColumns, kForced };

// What a pass knows when it chooses: each dimension's best pair (exact, or
// proved to lose), and which dimensions have merges left.
struct PassState {
  bool rows_lose;
  bool cols_lose;
  double dr;
  double dc;
  bool rows_left;
  bool cols_left;
  bool row_pair_valid;
};

// The literal's choice: rows if dr < dc, columns if dc < dr, the rows on an
// exact tie with a valid row pair, and a forced merge when neither
// dimension has a valid pair. A recomputing dimension proved to lose has no
// exact value; the other dimension's pair then wins, its tie rule included.
Choice Decide(const PassState& s);

// When no pair of the dimension is valid, merge its two lowest active
// positions, so that the call still makes every merge exactly once.
void LowestActivePair(const Dimension& dim, int pair[2]);

// Merge t of the pair a < b of `dim` (pair[0], pair[1]) in its links and
// the outputs; d is the merge's distance as the pass found it, h its
// height by the height rule.
void RecordMerge(Dimension& dim, const int pair[2], double d, double h, std::ptrdiff_t t,
                 const MergeOutput& out);

// The data matrix after the merge of the pair: a's items folded into b's.
// When `other` recomputes, its running state receives the item values at
// the coordinates the merge moves, and the answer is true: the caller then
// updates other's running sums from them.
bool MergeData(const Dimension& dim, Dimension& other, const int pair[2], Matrix& x);

// The merge's end: b holds the union, a leaves the active list.
void FinishMerge(Dimension& dim, const int pair[2]);

// The dimension's leaf order, from its links.
void WriteLeafOrder(Dimension& dim, int* order);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_STEPS_H_
