// SPDX-License-Identifier: MIT
// The positions still in play in a clustering computed from the data, as
// an ascending array, so that a pass can be cut into contiguous parts for
// a team (a linked list cannot be split without walking it). A removed
// position stays in the array, marked, until the marked ones are many
// enough to pay for a compaction: each removal costs O(1) amortised, and a
// pass never reads more than 1/8 of dead entries beyond the live ones.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_LIVE_POSITIONS_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_LIVE_POSITIONS_H_

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace heatclust {

class LivePositions {
 public:
  explicit LivePositions(int count)
      : slots_(static_cast<std::size_t>(count)), gone_(static_cast<std::size_t>(count), 0) {
    std::iota(slots_.begin(), slots_.end(), 0);
  }

  // The array, dead entries included: slot s holds position at(s).
  int slots() const { return static_cast<int>(slots_.size()); }
  int at(int s) const { return slots_[static_cast<std::size_t>(s)]; }
  bool live(int position) const { return gone_[static_cast<std::size_t>(position)] == 0; }
  int count() const { return slots() - dead_; }

  // The first slot holding a position above `position`.
  int SlotAfter(int position) const {
    return static_cast<int>(std::upper_bound(slots_.begin(), slots_.end(), position) -
                            slots_.begin());
  }

  // The lowest live position (count() > 0).
  int First() const {
    for (const int p : slots_) {
      if (live(p)) return p;
    }
    return -1;
  }

  void Remove(int position) {
    gone_[static_cast<std::size_t>(position)] = 1;
    ++dead_;
    if (dead_ * 8 > slots()) {
      slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [&](int p) { return !live(p); }),
                   slots_.end());
      dead_ = 0;
    }
  }

 private:
  std::vector<int> slots_;
  std::vector<char> gone_;
  int dead_ = 0;
};

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_LIVE_POSITIONS_H_
