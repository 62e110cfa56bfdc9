// SPDX-License-Identifier: MIT
// The coloured rectangles that outline the row-by-column clusters of a heat
// map, between the cluster boundaries that the host marks.
#ifndef HEATCLUST_RECTANGLES_INTERNAL_CLUSTER_RECTANGLES_H_
#define HEATCLUST_RECTANGLES_INTERNAL_CLUSTER_RECTANGLES_H_

#include <vector>

namespace heatclust {

// The positions i in [0, count) whose mark is exactly 1.0, in increasing
// order, followed by count itself. Every other value, NaN included, marks
// nothing.
std::vector<int> MarkedBoundaries(const double* marks, int count);

// The body of ProcessClusterOnRect (interface/heatclust.h), taking its
// arguments as the entry receives them.
void ClusterRectangles(const int* dims, const double* extent, const double* origin,
                       const double* rowMarks, const double* colMarks, double* rects,
                       const int* colorCount);

}  // namespace heatclust

#endif  // HEATCLUST_RECTANGLES_INTERNAL_CLUSTER_RECTANGLES_H_
