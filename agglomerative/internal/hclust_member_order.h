// SPDX-License-Identifier: MIT
// R's order of the two members of a merge: a single item before a cluster,
// two items by ascending number (-1 before -3), two clusters by ascending
// merge number.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_MEMBER_ORDER_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_MEMBER_ORDER_H_

#include "agglomerative/extract.h"

namespace heatclust {

inline bool ComesFirst(int x, int y) {
  if ((x < 0) != (y < 0)) return x < 0;
  if (x < 0) return x > y;
  return x < y;
}

inline Link InROrder(int x, int y) { return ComesFirst(x, y) ? Link{x, y} : Link{y, x}; }

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_MEMBER_ORDER_H_
