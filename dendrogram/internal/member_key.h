// SPDX-License-Identifier: MIT
// Cluster keys from the numbers a host writes into a merge history.
#ifndef HEATCLUST_DENDROGRAM_INTERNAL_MEMBER_KEY_H_
#define HEATCLUST_DENDROGRAM_INTERNAL_MEMBER_KEY_H_

#include <limits>

namespace heatclust {

// The key of every number that has no 32-bit key of its own: a merge entry
// that is NaN, infinite or out of range after truncation, and the leaf
// number INT_MIN, whose negation does not fit. No merge forms a cluster
// under it and no leaf number that fits a key lands on it, so such an entry
// meets the zero record of an absent key, as any other unknown key does.
constexpr int kNoClusterKey = std::numeric_limits<int>::min();

// A member number held as a real, truncated toward zero. The bounds are
// exact: every real strictly between them truncates to an int.
inline int MemberKey(double entry) {
  if (entry > -2147483649.0 && entry < 2147483648.0) return static_cast<int>(entry);
  return kNoClusterKey;
}

// Leaf number j is keyed -j.
inline int LeafKey(int leafNumber) {
  return leafNumber == std::numeric_limits<int>::min() ? kNoClusterKey : -leafNumber;
}

}  // namespace heatclust

#endif  // HEATCLUST_DENDROGRAM_INTERNAL_MEMBER_KEY_H_
