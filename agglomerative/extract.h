// SPDX-License-Identifier: MIT
// Leaf order of one dimension's hierarchy, from its merge records.
#ifndef HEATCLUST_AGGLOMERATIVE_EXTRACT_H_
#define HEATCLUST_AGGLOMERATIVE_EXTRACT_H_

#include <vector>

#include "interface/export.h"

// One merge of a dimension. Member numbers: -(x + 1) is the leaf at 0-based
// position x, r >= 1 the cluster formed by the dimension's r-th merge, whose
// record is element r of the array (element 0 holds no merge).
struct Link {
  int first;
  int second;
};

// Writes the 1-based leaf numbers below record `root` into `order`, in the
// depth-first order that lists all of a merge's first member before its
// second. The records reachable from the root must form a tree and `order`
// must have room for its leaves.
HEATCLUST_API void Extract(Link* links, int* order, int root);

namespace heatclust {

// Extract with the caller's stack, so that a caller who reserved it in
// advance makes no allocation here.
void ExtractWithStack(const Link* links, int* order, int root, std::vector<int>& stack);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_EXTRACT_H_
