// SPDX-License-Identifier: MIT
// One merge of the row clustering, as both implementations report it.
#ifndef HEATCLUST_BICLUST_INTERNAL_BICLUST_MERGE_H_
#define HEATCLUST_BICLUST_INTERNAL_BICLUST_MERGE_H_

namespace heatclust {

// Merge m (1-based, its position in the sequence) joins the clusters
// `first` < `second`, numbered -(i + 1) for row i and k for the k-th merge,
// into cluster m; `distance` is the distance between them when chosen.
struct BiClustMerge {
  int first;
  int second;
  double distance;
};

}  // namespace heatclust

#endif  // HEATCLUST_BICLUST_INTERNAL_BICLUST_MERGE_H_
