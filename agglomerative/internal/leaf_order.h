// SPDX-License-Identifier: MIT
// Optimal leaf ordering of a hierarchy (Bar-Joseph, Gifford and Jaakkola):
// of the 2^(n - 1) orders that flipping merges allows, one with the least
// sum of dissimilarities between neighbouring leaves.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_LEAF_ORDER_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_LEAF_ORDER_H_

namespace heatclust {

// Whether the (n - 1) x 2 column-major merge, in R's numbering, is a tree
// over n leaves: every member a leaf -n..-1 or an earlier merge, each used
// exactly once.
bool IsTree(int n, const int* merge);

// n >= 2 leaves of a tree (IsTree), dissimilarities in condensed order;
// writes the 1-based leaf numbers in the optimal order. Memory: about
// 2.25 n^2 reals, all obtained before `order` is written.
void OptimalLeafOrder(int n, const int* merge, const double* dist, int* order);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_LEAF_ORDER_H_
