// SPDX-License-Identifier: MIT
// Distance primitives of the two-way agglomeration, over a column-major
// data matrix. The items are the rows (orientation true) or the columns
// (orientation false); the other dimension supplies the coordinates.
#ifndef HEATCLUST_AGGLOMERATIVE_DISTANCE_H_
#define HEATCLUST_AGGLOMERATIVE_DISTANCE_H_

#include "interface/export.h"

// Euclidean distance between items a and b over the coordinates whose mask
// flag is set, summed in ascending coordinate order. `stride` is the row
// count of the matrix and is read in the row orientation only.
HEATCLUST_API double EuclideanDist(double* data, int a, int b, int stride, int len, bool rows,
                                   bool* mask);

// Fills D[p][q] and D[q][p] for every pair of active items p < q, and
// D[p][p] = 0 for every active p. Rows of inactive items keep what they held.
HEATCLUST_API void PDist(double* data, double** D, int k, int len, bool rows, bool* active,
                         bool* mask);

// The closest active pair above the diagonal: scans p ascending, then q > p
// ascending, and keeps a pair only when it is strictly smaller than the best
// so far, so ties go to the first pair in scan order and NaN, +infinity and
// the largest finite double never win. Writes (-1, -1) and returns the
// largest finite double when no pair qualifies.
HEATCLUST_API double Min_Index(double** D, int k, int* pair, bool* active);

#endif  // HEATCLUST_AGGLOMERATIVE_DISTANCE_H_
