// SPDX-License-Identifier: MIT
// Single linkage by a minimum spanning tree, for the inputs where it is
// provably the same clustering as the closest-pair loop of Hclust: every
// candidate pair connected, and no dissimilarity of the tree tied with any
// other candidate. The loop then merges, step by step, the clusters joined
// by the least tree edge left (a cluster distance is the least known
// dissimilarity between members, and the least one is unique), which is
// the order a sort of the tree's edges gives.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_SINGLE_LINKAGE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_SINGLE_LINKAGE_H_

#include <vector>

#include "agglomerative/internal/workers.h"

namespace heatclust {

// An edge of a minimum spanning forest: items a < b at `weight`.
struct TreeEdge {
  double weight;
  int a;
  int b;
};

// Hclust's single-linkage merge, height and order for n >= 2 items from a
// spanning forest whose edges are in the order the merges take: each edge
// joins two clusters at its weight. When the forest has fewer than n - 1
// edges, its trees are then joined as the closest-pair loop forces them
// when no candidate is left: the two lowest positions (a cluster's position
// being its highest item) at +infinity, the union keeping the higher one.
void MergesFromForest(int n, const std::vector<TreeEdge>& edges, int* merge, double* height,
                      int* order);

// Writes Hclust's single-linkage merge, height and order for n >= 2 items
// and returns true, or returns false without writing anything when ties or
// pairs that can never be chosen make the closest-pair loop necessary.
// `dist` is only read. The passes over `dist` are shared out among the
// workers' team from their pass threshold on; the outputs are the same bits
// for every team.
bool SingleLinkageBySpanningTree(int n, const double* dist, int* merge, double* height, int* order,
                                 Workers& workers);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_SINGLE_LINKAGE_H_
