// SPDX-License-Identifier: MIT
// Agglomerative clustering of one dimension from a condensed dissimilarity
// array, by R's hclust methods (codes in hclust_linkage.h).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_

namespace heatclust {

struct HclustOptions {
  // At most this many threads, the caller's included (fewer if the system
  // refuses some); below 2 the call runs on the calling thread alone.
  int threads = 1;
  // A merge's update and a rescan are shared out from this many active
  // positions on, as in the two-way agglomeration (AglOptions); tests lower
  // it so that small inputs take every parallel path.
  int parallel_from = 2048;
  // Positions per block of a shared update (rounded down to a power of
  // two: Workers).
  int block_positions = 256;
};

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

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_
