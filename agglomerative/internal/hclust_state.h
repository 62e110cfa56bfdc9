// SPDX-License-Identifier: MIT
// The working state of the one-dimension clustering (hclust.h): its
// clusters at the positions of the items they grew from. A merge of
// positions a < b keeps the union at b, as Agl does.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_STATE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_STATE_H_

#include <cstddef>
#include <utility>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/active_list.h"
#include "agglomerative/internal/condensed_triangle.h"
#include "agglomerative/internal/nearest_pairs.h"

namespace heatclust {

struct Clusters {
  Clusters(int n, double* dist) : Clusters(n, std::in_place, n, dist) {}
  // Only the rows of `runs` of the triangle, on the system's pages: the
  // share of a process that owns those rows.
  Clusters(int n, const std::vector<RowRun>& runs)
      : Clusters(n, std::in_place, n, runs, SystemPages()) {}

  // n items over the triangle made from `triangle`.
  template <class... Triangle>
  Clusters(int n, std::in_place_t, Triangle&&... triangle)
      : count(n),
        d(std::forward<Triangle>(triangle)...),
        nearest(n),
        next_active(static_cast<std::size_t>(n)),
        prev_active(static_cast<std::size_t>(n)),
        active(static_cast<std::size_t>(n), 1),
        member(static_cast<std::size_t>(n)),
        size(static_cast<std::size_t>(n), 1.0),
        links(static_cast<std::size_t>(n), Link{0, 0}) {
    for (int p = 0; p < n; ++p) member[p] = -(p + 1);
    LinkAllPositions(next_active, prev_active);
    stack.reserve(static_cast<std::size_t>(n) + 1);
  }

  void Unlink(int a) {
    UnlinkPosition(a, next_active, prev_active, first_active);
    active[a] = 0;
    --active_count;
  }

  int count;
  CondensedTriangle d;
  NearestPairs nearest;
  std::vector<int> next_active;  // the next active position, or count
  std::vector<int> prev_active;  // the previous one, or -1
  std::vector<char> active;      // a block of an update starts at its first active position
  int first_active = 0;
  int active_count = count;
  std::vector<int> member;   // R's number of the cluster at each position
  std::vector<double> size;  // R keeps member counts as reals
  std::vector<Link> links;   // element r: merge r, in R's member order
  std::vector<int> stack;
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_STATE_H_
