// SPDX-License-Identifier: MIT
// The one-dimension clustering computed from the data (interface/heatclust.h's
// ClusterData) for C++ hosts: values in place of pointers, and an answer.
#ifndef HEATCLUST_AGGLOMERATIVE_CLUSTER_DATA_H_
#define HEATCLUST_AGGLOMERATIVE_CLUSTER_DATA_H_

#include "interface/export.h"

// Whether ClusterData runs `linkage` (ClusterDistances' codes) on data
// measured by `metric` (RowDistances' codes): single linkage under every
// metric, ward.D2 under the Euclidean, centroid and median under the
// squared Euclidean. The others need the stored dissimilarities.
inline bool ClusterDataRuns(int metric, int linkage) {
  if (metric < 0 || metric > 7) return false;
  if (linkage == 2) return true;
  if (linkage == 8) return metric == 0;
  return (linkage == 6 || linkage == 7) && metric == 1;
}

// ClusterData(dims = {n, m}, data, metric, linkage, merge, height, order,
// threads). Returns false, writing nothing, for n < 1, a pair it does not
// run (ClusterDataRuns) or, under ward.D2, centroid and median, data
// holding NaN or an infinity; throws std::bad_alloc, writing nothing, when
// its memory cannot be had; true once the outputs are written.
HEATCLUST_API bool ClusterData(int n, int m, const double* data, int metric, int linkage,
                               int* merge, double* height, int* order, int threads);

#endif  // HEATCLUST_AGGLOMERATIVE_CLUSTER_DATA_H_
