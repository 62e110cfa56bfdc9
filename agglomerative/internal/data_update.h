// SPDX-License-Identifier: MIT
// The data update after a merge: the surviving position b takes the
// size-weighted mean of a and b. Every implementation of the agglomeration
// calls this one compiled copy, because the bits of a NaN result (its sign
// above all) depend on the operand order the compiler picks for each copy
// of the loop, and the overwritten data matrix is an output.
#ifndef HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_UPDATE_H_
#define HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_UPDATE_H_

namespace heatclust {

// Rows a and b of the n x m column-major matrix, every column.
[[gnu::noinline]] void MergeDataRows(double* data, int n, int m, int a, int b, double sa, double sb,
                                     double s);

// Columns a and b of the matrix with n rows, every row.
[[gnu::noinline]] void MergeDataColumns(double* data, int n, int a, int b, double sa, double sb,
                                        double s);

}  // namespace heatclust

#endif  // HEATCLUST_AGGLOMERATIVE_INTERNAL_DATA_UPDATE_H_
