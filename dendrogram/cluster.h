// SPDX-License-Identifier: MIT
// The dendrogram's record of one cluster (or of a leaf not yet merged).
#ifndef HEATCLUST_DENDROGRAM_CLUSTER_H_
#define HEATCLUST_DENDROGRAM_CLUSTER_H_

#include <vector>

#include "views/records.h"

// A value-initialised record, Cluster{}, is the zero record that a lookup
// of an absent key inserts: position (0, 0), colour all 0, no merges, no
// line records, both slots 0.
struct Cluster {
  // Where the lines that join the cluster to its parent start.
  R::Point2D_T<double> position;
  // Set black whenever a leaf is placed or a cluster formed; nothing reads it.
  R::Color_T<double> color;
  // Merges in the subtree, its own included; kept, read by nothing.
  int mergeCount;
  // The line-matrix rows of every merge in the subtree, each at most once
  // and each a row of the line matrix, so painting them stays inside it.
  std::vector<int> lineRecords;
  int firstSlot;
  // Kept, read by nothing.
  int lastSlot;
};

#endif  // HEATCLUST_DENDROGRAM_CLUSTER_H_
