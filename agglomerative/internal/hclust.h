// Agglomerative clustering of one dimension from a condensed dissimilarity
// array, by R's hclust methods (codes in hclust_linkage.h).
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_

namespace heatclust {

// Clusters n >= 2 items whose n(n - 1)/2 dissimilarities `dist` holds in
// condensed order, overwriting them. Writes merge ((n - 1) x 2, column-major,
// R's numbering and member order), height (n - 1) and order (n, 1-based).
// Every allocation happens before the first write, `dist` included.
void Hclust(int n, int method, double* dist, int* merge, double* height, int* order);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_HCLUST_H_
