// SPDX-License-Identifier: MIT
// Counts of the active positions before any position, and the k-th active
// position, in O(log n) each (a Fenwick tree): with them a rank finds where
// the entries it needs lie in the packed row a that its owner sends,
// without walking the active positions of the other ranks' rows.
#ifndef HEATCLUST_DISTRIBUTED_INTERNAL_ACTIVE_COUNTS_H_
#define HEATCLUST_DISTRIBUTED_INTERNAL_ACTIVE_COUNTS_H_

#include <cstddef>
#include <vector>

namespace heatclust::distributed {

class ActiveCounts {
 public:
  // Positions 0 ... n - 1, all active.
  explicit ActiveCounts(int n) : n_(n), tree_(static_cast<std::size_t>(n) + 1, 0) {
    for (int i = 1; i <= n; ++i) {
      tree_[i] += 1;
      const int up = i + (i & -i);
      if (up <= n) tree_[up] += tree_[i];
    }
    while (top_ * 2 <= n) top_ *= 2;
  }

  void Remove(int p) {
    for (int i = p + 1; i <= n_; i += i & -i) tree_[i] -= 1;
  }

  // The active positions below p.
  int Before(int p) const {
    int count = 0;
    for (int i = p; i > 0; i -= i & -i) count += tree_[i];
    return count;
  }

  // The active position with k active positions below it (k from 0), or
  // n when there are no more than k active positions.
  int Kth(int k) const {
    int position = 0;  // tree_ index: positions [0, position) hold <= k active
    for (int step = top_; step > 0; step /= 2) {
      const int next = position + step;
      if (next <= n_ && tree_[next] <= k) {
        position = next;
        k -= tree_[next];
      }
    }
    return position;
  }

 private:
  int n_;
  int top_ = 1;  // the largest power of two <= n
  std::vector<int> tree_;
};

}  // namespace heatclust::distributed

#endif  // HEATCLUST_DISTRIBUTED_INTERNAL_ACTIVE_COUNTS_H_
