// SPDX-License-Identifier: MIT
// Group-average (UPGMA) clustering of the rows of a matrix by Euclidean
// distance, over a cluster map and a distance map that the caller owns.
#ifndef HEATCLUST_BICLUST_BICLUST_H_
#define HEATCLUST_BICLUST_BICLUST_H_

#include <map>
#include <utility>

#include "biclust/cluster.h"
#include "interface/export.h"
#include "views/matrix2d.h"

// Cluster numbers: -(i + 1) for the cluster of row i alone, m for the
// cluster made by merge m. The distance map holds one entry per pair of
// clusters in the cluster map, keyed by getFormatedPair of their numbers.
using ClusterMap = std::map<int, ax::Cluster>;
using DistanceMap = std::map<std::pair<int, int>, double>;

// The key of the distance between clusters a and b: the smaller number
// first.
HEATCLUST_API std::pair<int, int> getFormatedPair(const int& a, const int& b);

// Kept for callers linked against it; it changes nothing.
HEATCLUST_API void recalculateDistance(ClusterMap& clusters, DistanceMap& distances,
                                       const std::pair<int, int>& pair);

// Holds no state: every operation works on the maps passed to it.
class BiClust {
 public:
  HEATCLUST_API BiClust();

  // Merges the rows of `matrix` until one cluster is left, and keeps
  // nothing. Makes the merges that the operations below make when run in a
  // loop on the two maps, bit for bit, but over a triangle of r(r - 1)/2
  // doubles: time about r^2 (r^2 * c for the distances), memory barely more
  // than the triangle. A negative column count counts as none.
  HEATCLUST_API void process(const R::Matrix2D<double>& matrix);

  // One record per matrix row, under -(i + 1), with the row as its center.
  // A negative column count gives empty centers, as no columns would.
  HEATCLUST_API ClusterMap initClusterData(const R::Matrix2D<double>& matrix);

  // The Euclidean distances between the records -1 ... -n of a map of n
  // records. Only reads the map. A pair with a record missing from the map
  // gets no entry; a center shorter than the other makes the distance NaN.
  HEATCLUST_API DistanceMap initDistanceMatrix(ClusterMap& clusters);

  // The key of the smallest distance; among equal ones the smallest key. A
  // NaN never wins a comparison, so a NaN in the first entry is returned.
  // An empty map gives (0, 0), which names no cluster.
  HEATCLUST_API std::pair<int, int> getNextMergeVectorsIndex(const ClusterMap& clusters,
                                                             const DistanceMap& distances);

  // Stores the distances from every other cluster to `merged`, the cluster
  // that `pair` will become, and removes every distance of the pair's two
  // clusters. Must run before mergeTwoCluster, which removes their counts.
  // A missing distance counts as NaN; a pair of equal numbers or one that
  // names a cluster not in the map changes nothing.
  HEATCLUST_API void calculateDistances(const ClusterMap& clusters, DistanceMap& distances,
                                        const std::pair<int, int>& pair, const int& merged);

  // Replaces the two records of `pair` by their merge under `merged`. A
  // position that the second center lacks makes that value NaN; a pair of
  // equal numbers or one that names a cluster not in the map changes
  // nothing.
  HEATCLUST_API void mergeTwoCluster(ClusterMap& clusters, const std::pair<int, int>& pair,
                                     const int& merged);
};

#endif  // HEATCLUST_BICLUST_BICLUST_H_
