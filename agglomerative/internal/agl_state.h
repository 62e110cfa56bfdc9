// SPDX-License-Identifier: MIT
// The working state of the fast two-way agglomeration (agl_fast.h): one
// Dimension per side and the data matrix with its scratch (the thread team
// and its members' scratch are in workers.h).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_STATE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_STATE_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/active_list.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/nearest_pairs.h"
#include "agglomerative/internal/page_memory.h"
#include "agglomerative/internal/recompute_bound.h"
#include "agglomerative/internal/simd/pair_sums.h"
#include "agglomerative/internal/workers.h"

namespace heatclust {

// A recomputing dimension's running sums, and the item values at the two
// coordinates that a merge of the other dimension moves (leaving: the
// coordinate that goes; before and after: the one that changes).
struct RunningSumState {
  explicit RunningSumState(int k)
      : leaving(static_cast<std::size_t>(k)),
        before(static_cast<std::size_t>(k)),
        after(static_cast<std::size_t>(k)) {}

  RunningSums bound;
  std::vector<double> leaving;
  std::vector<double> before;
  std::vector<double> after;
};

// Working state of one dimension (its k positions are rows or columns).
struct Dimension {
  Dimension(int k, bool rows, const PageSource& pages)
      : Dimension(k, rows, std::in_place, k, pages) {}
  // Only the rows of `runs` of the triangle: the share of a process that
  // owns those rows.
  Dimension(int k, bool rows, const std::vector<RowRun>& runs, const PageSource& pages)
      : Dimension(k, rows, std::in_place, k, runs, pages) {}

  // k positions over the triangle made from `made_from`.
  template <class... Triangle>
  Dimension(int k, bool rows, std::in_place_t, Triangle&&... made_from)
      : count(k),
        is_row(rows),
        triangle(std::forward<Triangle>(made_from)...),
        nearest(k),
        next_active(static_cast<std::size_t>(k)),
        prev_active(static_cast<std::size_t>(k)),
        active(std::make_unique<bool[]>(static_cast<std::size_t>(k))),
        member(static_cast<std::size_t>(k)),
        size(static_cast<std::size_t>(k), 1),
        links(static_cast<std::size_t>(k), Link{0, 0}),
        running(k) {
    for (int p = 0; p < k; ++p) {
      active[p] = true;
      member[p] = -(p + 1);
    }
    LinkAllPositions(next_active, prev_active);
    stack.reserve(static_cast<std::size_t>(k) + 1);
  }

  int active_count() const { return count - (counter - 1); }

  // The triangle holds sums of squares while the dimension recomputes
  // (exact sums right after a full recomputation, running sums between)
  // and distances from its first merge on; these name which is meant.
  CondensedTriangle& sums() { return triangle; }
  const CondensedTriangle& sums() const { return triangle; }
  CondensedTriangle& distances() { return triangle; }
  const CondensedTriangle& distances() const { return triangle; }

  void Unlink(int a) { UnlinkPosition(a, next_active, prev_active, first_active); }

  int count;
  bool is_row;
  CondensedTriangle triangle;
  NearestPairs nearest;          // valid from the first merge on
  std::vector<int> next_active;  // the next active position, or count
  std::vector<int> prev_active;  // the previous one, or -1
  int first_active = 0;
  std::unique_ptr<bool[]> active;
  std::vector<int> member;
  std::vector<int> size;
  std::vector<Link> links;
  std::vector<int> stack;
  RunningSumState running;  // used while the dimension recomputes
  int counter = 1;
  bool recompute = true;
};

// The data matrix and the scratch of full recomputations.
struct Matrix {
  Matrix(double* values, int rows, int cols)
      : data(values),
        n(rows),
        m(cols),
        block_rows(BlockRows(rows, cols)),
        block(static_cast<std::size_t>(block_rows) * static_cast<std::size_t>(cols)),
        coord(static_cast<std::size_t>(simd::kMaxCoordinates)),
        index(static_cast<std::size_t>(std::max(rows, cols))) {}

  // Rows per transposed block: the kernel's most, unless that would add
  // more than about 1/64 of the literal's n^2 + m^2 to the working memory.
  static int BlockRows(int rows, int cols) {
    const double literal = static_cast<double>(rows) * rows + static_cast<double>(cols) * cols;
    const double fit = literal / (64.0 * cols);
    return fit >= simd::kMaxCoordinates ? simd::kMaxCoordinates
                                        : std::max(4, static_cast<int>(fit));
  }

  double* data;
  int n;
  int m;
  int block_rows;
  std::vector<double> block;         // a block of rows, transposed, for column items
  std::vector<const double*> coord;  // one block's coordinate arrays
  std::vector<int> index;            // the active coordinates, ascending
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_AGL_STATE_H_
