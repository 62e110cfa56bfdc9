// SPDX-License-Identifier: MIT
// The record of one cluster of rows while the rows are being merged.
#ifndef HEATCLUST_BICLUST_CLUSTER_H_
#define HEATCLUST_BICLUST_CLUSTER_H_

#include <vector>

#include "interface/export.h"

namespace ax {

// A plain value: copies copy both lists. Whoever stores a record sets its
// integers; a default one has empty lists and zero integers. The type is
// visible so that the functions taking maps of it can be exported.
struct HEATCLUST_API Cluster {
  Cluster() = default;
  Cluster(const Cluster&) = default;
  Cluster(Cluster&&) = default;
  Cluster& operator=(const Cluster&) = default;
  Cluster& operator=(Cluster&&) = default;
  ~Cluster();

  // Mean profile of the cluster's rows, one value per matrix column.
  std::vector<double> center;
  // Number of matrix rows in the cluster.
  int count = 0;
  // Kept only so that the record's layout is the one direct callers were
  // built against; nothing sets or reads it.
  int reserved = 0;
  // Cluster numbers of the rows in the cluster (-(i + 1) for row i), in the
  // order in which the merges joined them.
  std::vector<int> members;
  // The cluster's number, always the key under which it is stored.
  int id = 0;
};

}  // namespace ax

#endif  // HEATCLUST_BICLUST_CLUSTER_H_
