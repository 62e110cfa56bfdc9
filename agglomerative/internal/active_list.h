// SPDX-License-Identifier: MIT
// The active positions of a clustering (agl_state.h, hclust_state.h) as a
// doubly linked list in position order, so that an update walks only the
// positions still there: next[p] is the next active position (count after
// the last), prev[p] the previous one (-1 before the first).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_ACTIVE_LIST_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_ACTIVE_LIST_H_

#include <vector>

namespace heatclust {

// Every position active: next and prev hold one entry per position.
inline void LinkAllPositions(std::vector<int>& next, std::vector<int>& prev) {
  const int count = static_cast<int>(next.size());
  for (int p = 0; p < count; ++p) {
    next[p] = p + 1;
    prev[p] = p - 1;
  }
}

// Takes the active position a out of the list whose first entry is first.
inline void UnlinkPosition(int a, std::vector<int>& next, std::vector<int>& prev, int& first) {
  const int count = static_cast<int>(next.size());
  const int before = prev[a];
  const int after = next[a];
  if (before >= 0) {
    next[before] = after;
  } else {
    first = after;
  }
  if (after < count) prev[after] = before;
}

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_ACTIVE_LIST_H_
