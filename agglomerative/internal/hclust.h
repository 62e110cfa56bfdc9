// SPDX-License-Identifier: MIT
// Agglomerative clustering of one dimension from a condensed dissimilarity
// array, by R's hclust methods (codes in hclust_linkage.h).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_

#include "agglomerative/internal/page_memory.h"
#include "agglomerative/internal/team_options.h"

namespace heatclust {

// The one-dimension loop needs nothing beyond the team's sharing.
using HclustOptions = TeamOptions;

// The members a clustering of n items can keep busy (TeamSize's `useful`):
// one per block of a merge's update.
inline long long UsefulMembers(int n, const HclustOptions& options) {
  return n / options.block_positions + 1;
}

// Clusters n >= 2 items whose n(n - 1)/2 dissimilarities `dist` holds in
// condensed order, overwriting them. Writes merge ((n - 1) x 2, column-major,
// R's numbering and member order), height (n - 1) and order (n, 1-based).
// Every allocation happens before the first write, `dist` included, and the
// outputs are the same bits for every thread count.
void Hclust(int n, int method, double* dist, int* merge, double* height, int* order,
            const HclustOptions& options = HclustOptions());

// The same outputs from `dist` left as it is: the clustering overwrites a
// copy in `memory` instead (made as the first pass reads it), or none when
// single linkage's spanning tree settles the clustering from `dist` alone.
void HclustInCopy(int n, int method, const double* dist, PageRegion& memory, int* merge,
                  double* height, int* order, const HclustOptions& options);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_
