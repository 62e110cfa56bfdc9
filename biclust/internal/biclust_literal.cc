// SPDX-License-Identifier: MIT
#include "biclust/internal/biclust_literal.h"

#include <utility>
#include <vector>

#include "biclust/biclust.h"

namespace heatclust {

// Drives the merge loop of BiClust's operations on one cluster map and one distance map.
std::vector<BiClustMerge> BiClustLiteralMerges(const R::Matrix2D<double>& matrix) {
  BiClust biclust;
  ClusterMap clusters = biclust.initClusterData(matrix);
  DistanceMap distances = biclust.initDistanceMatrix(clusters);
  std::vector<BiClustMerge> merges;
  // Numbers start at 1, so a merge cannot collide with the rows' negative numbers.
  int merged = 1;
  // Each pass drops two records and adds one, so r rows give r - 1 passes.
  while (clusters.size() >= 2) {
    const std::pair<int, int> pair = biclust.getNextMergeVectorsIndex(clusters, distances);
    // Read before calculateDistances erases the pair's entry.
    merges.push_back({pair.first, pair.second, distances.at(pair)});
    biclust.calculateDistances(clusters, distances, pair, merged);
    biclust.mergeTwoCluster(clusters, pair, merged);
    ++merged;
  }
  return merges;
}

}  // namespace heatclust
